/*
 * Reads the FM search results into a list from which the user picks a proponent. ReadProponentList
 * keeps each non-empty line and makes an item numbered by that line's 1-based position among the
 * kept lines. ProponentRecordOf uses that number to return the line, padded or cut to 52 columns.
 * Blank lines are skipped before numbering, so the numbers index stationLines rather than the
 * file.
 */
#include "crv/main/dialogs/proponent_selection.h"

#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/formats/search_lines.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"

namespace crv::main {

using crv::formats::formatDecimal;
using crv::formats::FormatLatLon;
using crv::formats::leftSet;
using crv::formats::ParseLatLon;

namespace {}  // namespace

ProponentItem ProponentItemOf(const std::string& line, int lineNumber) {
    ProponentItem item;
    item.lineNumber = lineNumber;
    item.key = "P" + formatDecimal(lineNumber, 0, 4);
    namespace fm = crv::formats::fm_proponent_line;
    using crv::formats::textAt;
    // Only the call sign is trimmed; the frequency and licence status keep their columns as
    // written.
    item.columns[0] = std::string(crv::platform::trimBlanks(textAt(line, fm::callSign)));
    item.columns[1] = std::string(textAt(line, fm::frequency));
    item.columns[2] = std::string(textAt(line, fm::licenceStatus));
    item.columns[3] = FormatLatLon(ParseLatLon(textAt(line, fm::latitude)), 1, 1);
    item.columns[4] = FormatLatLon(ParseLatLon(textAt(line, fm::longitude)), 2, 1);
    // The state, then the first 20 characters of the city.
    item.columns[5] = crv::platform::trimmedRight(" " + std::string(textAt(line, fm::state)) + "  " +
                                                  std::string(textAt(line, {fm::city.first, fm::city.first + 19})));
    return item;
}

ProponentList ReadProponentList(const std::string& path) {
    ProponentList list;
    auto lines = crv::platform::readTextLines(path);
    if (!lines) {
        list.error = " Could not read the FM search results " + path + ". ";
        return list;
    }
    for (const std::string& line : *lines) {
        // Skipping blank lines before push_back keeps each item's number equal to its line's
        // position in stationLines.
        if (line.empty()) continue;
        list.stationLines.push_back(line);
        list.items.push_back(ProponentItemOf(line, static_cast<int>(list.stationLines.size())));
    }
    // A readable file with no non-blank lines still gets an error, which the dialog shows instead
    // of an empty list.
    if (list.items.empty()) list.error = " No FM facilities found. ";
    return list;
}

// The item's number is taken back to its kept line; numbers outside 1 to the line count give an
// empty record.
std::string ProponentRecordOf(const ProponentList& list, const ProponentItem& item) {
    const auto n = static_cast<std::size_t>(item.lineNumber);
    if (n < 1 || n > list.stationLines.size()) return {};
    return leftSet(list.stationLines[n - 1], 52);
}

}  // namespace crv::main
