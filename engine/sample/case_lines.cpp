/*
 * Renders the sample's navaid, RF-source, options and case values as the fixed-column lines of a
 * case file, using the formats unit's line writers, and gathers them into a CaseFileContent that
 * writeCase saves. Each writer reports, in a FieldCut vector, every field it had to shorten.
 * checked turns any such report into a length_error, so an oversized sample value stops generation
 * instead of shifting later columns. Positions pass through dmsOf, which rounds them to whole
 * seconds before a writer sees them. caseFile builds the lines in file order: navaid, the sources
 * as given, options, the case line, then the option texts.
 */
#include "case_lines.h"

#include <stdexcept>

#include "crv/formats/case_file.h"
#include "sample_common.h"

namespace crv::sample {

namespace {

namespace formats = crv::formats;

// The case reader takes each field from its own columns: a value wider than
// its field would run into the next one, so it is a mistake in the sample,
// never something to write.
std::string checked(std::string line, const std::vector<formats::FieldCut>& cuts) {
    // Only the first cut field is named in the message; when nothing was cut the line is returned
    // unchanged.
    if (!cuts.empty()) throw std::length_error("case field \"" + cuts.front().name + "\" is wider than its columns");
    return line;
}

formats::DmsField dmsOf(double degrees) {
    const Dms d = toDms(degrees);
    // toDms rounds to whole seconds with halves to even, e.g. 39.5 degrees is 142200 s, giving 39,
    // 30, 0; the sign travels in negative, never in degrees.
    return {d.degrees, d.minutes, d.seconds, d.negative};
}

}  // namespace

std::string navaidLine(const NavaidLine& n) {
    std::vector<formats::FieldCut> cuts;
    std::string line = formats::writeNavaidLine({n.ident, double(n.headingDeg), n.mhz, dmsOf(n.lat), dmsOf(n.lon),
                                                 double(n.elevationFt), double(n.runwayFt), double(n.power),
                                                 n.arrayType, n.svType, double(n.radiusNmi), double(n.heightFt)},
                                                true, &cuts);
    return checked(std::move(line), cuts);
}

std::string sourceLine(const Source& s) {
    std::vector<formats::FieldCut> cuts;
    std::string line = formats::writeRfSourceLine({s.call, s.mhz, dmsOf(s.lat), dmsOf(s.lon), s.erpKw,
                                                   double(s.elevationFt), s.element, s.pattern, double(s.rotation),
                                                   s.status, s.licence, 0},
                                                  &cuts);
    return checked(std::move(line), cuts);
}

std::string optionsLine(const Options& o) {
    std::vector<formats::FieldCut> cuts;
    std::string line = formats::writeOptionsLine({o.grid, o.intermod, o.rejection, o.criteria, o.cutoff, o.style,
                                                  double(o.altitudeFt), double(o.angleDeg), double(o.horIncFt),
                                                  double(o.vrtIncFt), 0, 0},
                                                 &cuts);
    return checked(std::move(line), cuts);
}

std::string caseLine(const std::string& name, const std::string& site, int radiusNmi) {
    std::vector<formats::FieldCut> cuts;
    std::string line = formats::writeCaseLine({name, site, "03/14/24", double(radiusNmi)}, &cuts);
    return checked(std::move(line), cuts);
}

formats::CaseFileContent caseFile(const NavaidLine& nav, const std::vector<Source>& sources, const Options& o,
                                  const std::string& name, const std::string& site,
                                  const std::vector<std::string>& texts) {
    formats::CaseFileContent content;
    content.navaidLine = navaidLine(nav);
    for (const auto& s : sources) content.rfSourceLines.push_back(sourceLine(s));
    content.optionsLine = optionsLine(o);
    // The case line's radius is always 30 nmi here, whatever the navaid's own radius field holds.
    content.caseLine = caseLine(name, site, 30);
    content.optionTexts = texts;
    return content;
}

bool writeCase(const std::string& path, const formats::CaseFileContent& content) {
    return written(path, formats::writeCaseFile(path, content));
}

}  // namespace crv::sample
