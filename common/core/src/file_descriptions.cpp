/*
 * Produces the short descriptions and tool tips that a file browser shows for the program's data
 * files. ReadStationNames must run first: it fills the StationTables with a name and a tip for
 * each station code. It reads them from the case copy in the folder, or falls back to the bare
 * code numbers. DescribeFile identifies a file by its extension, by its exact name or by a
 * search-file prefix, then decodes result plot names into lists of station names. FileToolTip
 * reads the first line of pattern, point and calibration files, or lists station tips for plot
 * files.
 */
#include "crv/common/file_descriptions.h"

#include "crv/common/file_system.h"
#include "crv/common/text_utils.h"
#include "crv/formats/case_data_file.h"
#include "crv/formats/numbers.h"
#include "crv/formats/result_names.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"

namespace crv::common {

using crv::formats::formatDecimal;
using crv::formats::FormatField;
using crv::formats::Mid;

namespace {

std::string extensionOf(std::string_view name) {
    const int dot = LastPos(name, ".");
    // LastPos gives 0 when there is no dot. Otherwise the upper-cased substring from that position
    // is compared with bare extensions such as "PAT".
    return dot == 0 ? std::string() : upperAscii(name.substr(static_cast<std::size_t>(dot)));
}

// "##0.0##": at least one digit each side of the point, at most three decimals.
std::string formatFrequency(double mhz) {
    std::string text = formatDecimal(mhz, 3);
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    return text;
}

// Longest line the file browser reads of a site file: its description is
// well inside this.
constexpr std::size_t kMaxDescriptionLine = 4096;

std::string firstLineOf(const std::string& path) {
    crv::platform::LineReader reader;
    reader.setMaxLineLength(kMaxDescriptionLine);
    // A file that cannot be opened, or that is empty, has no description.
    if (!reader.open(path)) return {};
    std::string line;
    if (!reader.next(line)) return {};
    return std::string(crv::platform::trimBlanks(line));
}

// The folder's entry of that name in any letter case, "" when none.
std::string findFile(const std::string& folder, std::string_view name) {
    // The folder must end with a separator because the name is appended directly. The first
    // non-folder match in FindEntries' sorted order wins.
    for (const auto& entry : FindEntries(folder, name))
        if (!entry.isFolder) return folder + entry.name;
    return {};
}

}  // namespace

bool isSearchFileName(std::string_view name) {
    for (const char* prefix : {"loc@", "nav@", "vor@", "com@", "fm@"})
        if (startsWithNoCase(name, prefix)) return true;
    return false;
}

void ReadStationNames(StationTables& tables, const std::string& folder) {
    // The tables are cleared first, so a failed read never leaves names from a previous folder.
    tables = StationTables{};
    std::optional<std::vector<crv::formats::CaseStation>> stations;
    const std::string path = findFile(AddBackslash(folder), crv::formats::kCaseCopyName);
    if (!path.empty())
        if (auto file = crv::formats::readCaseFile(path)) stations = crv::formats::caseStations(*file);
    // With no readable case copy, each code is named by its own number, padded to width 4, and its
    // tip is the bare number.
    if (!stations) {
        for (int i = 1; i < kStationCodes; ++i) {
            tables.StationNames[static_cast<std::size_t>(i)] = FormatField(i, 4, 0);
            tables.StationTips[static_cast<std::size_t>(i)] = std::to_string(i);
        }
        return;
    }
    int k = 0;
    for (const auto& station : *stations) {
        if (k + 1 >= kStationCodes) break;  // no code names a later station
        ++k;
        tables.StationNames[static_cast<std::size_t>(k)] = station.callSign;
        tables.StationTips[static_cast<std::size_t>(k)] =
            std::to_string(k) + ": " + station.callSign + "@" + formatFrequency(station.frequencyMHz);
    }
}

std::string DescribeFile(std::string_view name, const StationTables& tables) {
    const std::string ext = extensionOf(name);
    // Extensions are tested before names, so a ".PAT" file is always described as a pattern,
    // whatever prefix it has.
    if (ext == "PAT") {
        if (containsNoCase(name, "FmHor")) return "FM Horizontal Pattern";
        if (containsNoCase(name, "FmVrt")) return "FM Vertical Pattern";
        if (containsNoCase(name, "LocHor")) return "Localizer Horizontal Pattern";
        return "Antenna Radiation Pattern";
    }
    if (ext == "CAL") {
        if (containsNoCase(name, "ant")) return "Antenna Calibration Data";
        if (containsNoCase(name, "rcv") || containsNoCase(name, "rec")) return "Receiver Calibration Data";
        return "Calibration Data File";
    }
    if (ext == "PTS") return "Receiver Test Points";
    if (ext == "PTX") return "Antenna Radiation Pattern";
    if (ext == "PLX") return "Simulation Rcvr Locations";
    if (equalsNoCase(name, crv::formats::kCaseCopyName)) return "Simulation RF Sources";
    if (equalsNoCase(name, crv::formats::kReportName)) return "Simulation Report";
    // Mid takes the four characters after the four-character "nav@" prefix. The three-character
    // "fm@" prefix uses position 4 instead.
    if (containsNoCase(name, "nav@")) return "Navaids near " + Mid(name, 5, 4);
    if (containsNoCase(name, "loc@")) return "Localizers near " + Mid(name, 5, 4);
    if (containsNoCase(name, "vor@")) return "VOR facilities near " + Mid(name, 5, 4);
    if (containsNoCase(name, "com@")) return "COM facilities near " + Mid(name, 5, 4);
    if (containsNoCase(name, "fm@")) return "RF Sources near " + Mid(name, 4, 3);
    const auto plot = crv::formats::readResultPlotName(name);
    // A name that is neither a known file nor a result plot with stations gets no description.
    if (plot.stations.empty()) return {};
    std::string text = plot.kind + ": ";
    for (std::size_t n = 0; n < plot.stations.size(); ++n)
        text += (n ? ", " : "") + tables.StationNames[static_cast<std::size_t>(plot.stations[n])];
    return text;
}

std::string FileToolTip(const std::string& folder, std::string_view name, const StationTables& tables) {
    const std::string ext = extensionOf(name);
    // For these files, the tool tip is the trimmed first line of the file.
    if (ext == "PAT" || ext == "PTS" || ext == "CAL") return firstLineOf(AddBackslash(folder) + std::string(name));
    // Search files and the case copy can have the PLT extension too, but they get no station tip.
    if (ext != "PLT" || isSearchFileName(name) || equalsNoCase(name, crv::formats::kCaseCopyName)) return {};
    const auto stations = crv::formats::readResultPlotName(name).stations;
    std::string text;
    for (std::size_t n = 0; n < stations.size(); ++n) {
        if (n) text += ",  ";
        text += tables.StationTips[static_cast<std::size_t>(stations[n])];
    }
    return text;
}

}  // namespace crv::common
