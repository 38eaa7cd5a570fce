/*
 * Holds the service volume choice and search radius for a navaid search. ServiceVolumeGroupOf
 * picks the group holding svType: its list of names and its first type number. The model keeps a
 * list index relative to that first type and turns it back into a type in accept. The radius box
 * is editable only in the "SCI" model type; otherwise accept returns the radius the model was
 * built with.
 */
#include "crv/main/dialogs/search_parameters.h"

#include <algorithm>

#include "crv/formats/numbers.h"

namespace crv::main {

// Type 6 falls in the group that starts at 5, giving index 1, "Low-Altitude VOR"; any type above 7
// falls in the single-entry group that starts at 8.
ServiceVolumeGroup ServiceVolumeGroupOf(int svType) {
    if (svType <= 3)
        return {0, {"Standard Front Course", "Expanded Front Course", "Standard Back Course", "Expanded Back Course"}};
    if (svType == 4) return {4, {"Transponder Landing System"}};
    if (svType <= 7) return {5, {"Terminal VOR", "Low-Altitude VOR", "High-Altitude VOR"}};
    return {8, {"VHF Comm Facility"}};
}

SearchParametersModel::SearchParametersModel(bool backCrs, int svType, float srchRad, const std::string& modelType)
    : group_(ServiceVolumeGroupOf(svType)), backCrs_(backCrs), incomingRadius_(srchRad) {
    crv::common::FieldCheck& c = fields_.check(0);
    c.kind = crv::common::kFieldInteger;
    c.width = 2;
    c.min = 1;
    c.max = 99;
    c.decimals = 0;
    fields_.box(0).maxLength = 2;
    fields_.box(0).enabled = modelType == "SCI";
    // A type below the group's first (a negative one) shows the first entry.
    setListIndex(svType - group_.firstType);
    // The radius is shown with no decimals, so 25.4 appears as "25".
    fields_.box(0).setText(crv::formats::FormatField(srchRad, 2, 0));
}

void SearchParametersModel::setListIndex(int index) {
    // Type 9 in the group starting at 8 gives index 1, which is clamped to 0, so accept returns
    // type 8.
    listIndex_ = std::clamp(index, 0, static_cast<int>(group_.entries.size()) - 1);
}

int SearchParametersModel::accept(crv::common::MessagePresenter& presenter, int& svType, float& srchRad) {
    // A failed box index returns before svType and srchRad are touched.
    const int bad = fields_.validateAll(presenter);
    if (bad >= 0) return bad;
    svType = listIndex_ + group_.firstType;
    // The field edition cannot change the radius: it goes back as it came.
    srchRad = radiusEditable() ? static_cast<float>(crv::formats::Val(fields_.box(0).text())) : incomingRadius_;
    return -1;
}

}  // namespace crv::main
