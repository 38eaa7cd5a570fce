/*
 * Collects the values the case diagrams are drawn from (the array and service volume types and the
 * runway, service volume and grid figures) from the page field boxes rather than from the model.
 * Numbers are parsed from each box's text, and list and check fields give their code.
 */
#include "crv/editors/case_editor/diagram_box.h"

#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::editors {

DiagramFields diagramFields(const PageFields& pages) {
    // A box being edited shows what is typed; the pictures follow it.
    auto text = [&](int n) -> std::string {
        // A number that names a gap or lies outside the built boxes yields empty text; code gives
        // 0 in the same case.
        const PageFieldBox* f = pages.field(n);
        return f ? f->value : std::string();
    };
    auto number = [&](int n) { return static_cast<float>(crv::formats::Val(text(n))); };
    auto code = [&](int n) {
        const PageFieldBox* f = pages.field(n);
        return f ? f->code() : 0;
    };
    DiagramFields d;
    d.arrayType = code(pages.arrayTypeField);
    d.serviceVolumeType = code(pages.svTypeField);
    d.runwayHeadingDeg = number(pages.runwayHeadingField);
    d.fieldElevationFt = number(pages.fieldElevationField);
    d.runwayLengthFt = number(pages.runwayLengthField);
    d.serviceVolumeRadiusNmi = number(pages.svRadiusField);
    d.serviceVolumeHeightFt = number(pages.svHeightField);
    d.gridType = code(pages.gridTypeField);
    d.gridAltitudeFt = number(pages.gridAltitudeField);
    d.gridAngleText = crv::platform::trimBlanks(text(pages.gridAngleField), " ");
    return d;
}

}  // namespace crv::editors
