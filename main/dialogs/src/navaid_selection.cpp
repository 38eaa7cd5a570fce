#include "crv/main/dialogs/navaid_selection.h"

#include "crv/common/file_system.h"
#include "crv/common/text_utils.h"
#include "crv/formats/case_file.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/formats/search_lines.h"
#include "crv/formats/search_map_files.h"
#include "crv/main/dialogs/manual_navaid.h"
#include "crv/platform/numbers.h"

namespace crv::main {

using crv::formats::formatDecimal;
using crv::formats::FormatField;
using crv::formats::FormatLatLon;
using crv::formats::leftSet;
using crv::formats::ParseLatLon;

using namespace crv::common;
using crv::formats::textAt;
namespace nav = crv::formats::navaid_line;
namespace line_ = crv::formats::navaid_search_line;

namespace {

// A carriage return, which breaks the message texts into lines.
constexpr char kCRs = '\r';

// A type field that starts with no number lists as a localizer (type 0).
int svTypeOf(const std::string& line) { return crv::formats::serviceVolumeType(line); }

std::string at(const std::string& line, crv::formats::Columns c) { return std::string(textAt(line, c)); }

// The key is "N" followed by the line number formatted to width 4, so each item's key stays unique
// within one list.
NavaidItem itemOf(const std::string& line, int n, bool inside, bool scientific) {
    NavaidItem item;
    item.key = "N" + formatDecimal(n, 0, 4);
    item.lineNumber = n;
    item.inside = inside;
    const int type = svTypeOf(line);
    // The asterisk appears only in "SCI" lists, where outside facilities are listed too; in other
    // lists every item is inside.
    item.columns[0] = std::string(scientific && inside ? "* " : "  ") + at(line, nav::identifier);
    item.columns[1] = at(line, nav::frequency);
    // Types up to 4 show the runway heading, 5 to 7 show "VOR", and anything higher shows "COM".
    item.columns[2] = type <= 4 ? at(line, nav::runwayHeading) : (type <= 7 ? "VOR" : "COM");
    // The positions are parsed and reformatted in format 1, the form the site boxes use.
    item.columns[3] = FormatLatLon(ParseLatLon(at(line, nav::latitude)), 1, 1);
    item.columns[4] = FormatLatLon(ParseLatLon(at(line, nav::longitude)), 2, 1);
    // The state, then the first 20 characters of the name.
    item.columns[5] = std::string(crv::platform::trimRight(
        " " + at(line, line_::state) + "  " + at(line, {line_::name.first, line_::name.first + 19}), " "));
    return item;
}

}  // namespace

// The answer is the first non-folder match in the order FindEntries yields, or empty when no
// folder is named or nothing matches.
std::string FindNavaidSearchFile(const std::string& outputFolder) {
    if (outputFolder.empty()) return {};
    for (const DirEntry& e : FindEntries(outputFolder, "nav@????.plt"))
        if (!e.isFolder) return e.name;
    return {};
}

NavaidList ListNavaids(const std::string& outputFolder, const std::string& modelType, const NavaidRules& rules) {
    const std::string name = FindNavaidSearchFile(outputFolder);
    if (name.empty()) {
        NavaidList list;
        list.error = std::string(" Could not find a navaid search file. ") + kCRs +
                     " Select \"Database Search\" or \"Manual Entry\" " + kCRs + " from the Navaid menu. ";
        return list;
    }
    // fileName keeps only the bare name, while the read uses the full path.
    NavaidList list = ListNavaidFile(AddBackslash(outputFolder) + name, modelType, rules);
    list.fileName = name;
    return list;
}

NavaidList ListNavaidFile(const std::string& path, const std::string& modelType, const NavaidRules& rules) {
    NavaidList list;
    // The file of the current layout with its " $$$" terminator and the
    // proponent line after it, no larger than a search writes: anything else
    // would be read past its end.
    auto file = crv::formats::readNavaidSearchFile(path);
    if (!file) {
        // An incomplete or old-layout file is told apart from an unreadable one only by the word
        // "incomplete" in the reader's error.
        const bool incomplete = file.error().find("incomplete") != std::string::npos;
        list.error = incomplete ? " The navaid search file " + path + " is incomplete or of an old layout. " + kCRs +
                                      " Search the databases again. "
                                : " Could not read the navaid search file " + path + ". ";
        return list;
    }
    list.proponentRecord = file->proponentRecord;
    // The proponent's position is read once and passed to the distance check of every line.
    const double propLat = ParseLatLon(textAt(list.proponentRecord, crv::formats::rf_source_line::latitude));
    const double propLon = ParseLatLon(textAt(list.proponentRecord, crv::formats::rf_source_line::longitude));
    const bool scientific = modelType == "SCI";
    // n counts every facility line, listed or not, so an item's lineNumber is its 1-based index
    // into facilityLines.
    int n = 0;
    for (const std::string& line : file->facilityLines) {
        list.facilityLines.push_back(line);
        ++n;
        // Without a CheckNavaidDistance callback every line counts as outside, so a non-"SCI" list
        // ends up empty and gets the error below.
        const bool inside = rules.CheckNavaidDistance &&
                            rules.CheckNavaidDistance(svTypeOf(line), kNavaidLimitNmi, propLat, propLon, line);
        if (!scientific && !inside) continue;
        list.items.push_back(itemOf(line, n, inside, scientific));
    }
    if (list.items.empty())
        list.error = std::string(" No navaids were found that were within the ") + kCRs +
                     " search radius  of the current proponent. ";
    return list;
}

// The line is padded or cut to the record length, and then power and array type are overwritten by
// service volume type. Up to 3 takes the array from GetAntennaType on the antenna description (0
// without that callback) with power " 15". Type 4 gets 35 with "  1", 5 to 7 get 36, and anything
// else 37. From 5 up, the line's own power column stays.
std::string NavaidRecordOfLine(const std::string& line, const NavaidRules& rules) {
    std::string record = leftSet(line, kNavaidRecordLength);
    const int type = svTypeOf(line);
    int arrayType = 37;
    if (type <= 3) {
        arrayType = rules.GetAntennaType ? rules.GetAntennaType(at(line, line_::antennaDescription)) : 0;
        crv::formats::putText(record, nav::transmitterPower, " 15");
    } else if (type == 4) {
        arrayType = 35;
        crv::formats::putText(record, nav::transmitterPower, "  1");
    } else if (type <= 7) {
        arrayType = 36;
    }
    crv::formats::putText(record, nav::arrayType, FormatField(arrayType, 2, 0));
    return record;
}

// The 30 is written here as text and does not come from kNavaidLimitNmi.
Message AsteriskNote() {
    return {std::string(" All facilities marked with an asterisk (*) fall ") + kCRs + " within the " + "30" +
                " nmi limit and must be evaluated. ",
            kNavaidSelectionTitle, MessageIcon::None, MessageButtons::Ok};
}

std::string ExplainText(std::size_t listedCount) {
    return "Only the " + std::to_string(listedCount) + " navaids that actually\rfall within the 30 nmi limit are shown.";
}

}  // namespace crv::main
