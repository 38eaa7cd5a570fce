/*
 * Builds and recognizes the file names a run writes as results. Interference plot names start with
 * station ordinals spelled as two upper-case base-36 digits, through base36Ordinal, which throws
 * outside 0 to 1295, and end in ".plt"; pattern plots use fixed prefixes, decimal numbers and
 * ".ptx". readResultPlotName takes a ".plt" name apart again into its kind and ordinals with
 * DecodeBase36. isRunResultName tells whether a name is any result file, either a fixed name or a
 * plot name in one of the recognized layouts.
 */
#include "crv/formats/result_names.h"

#include <algorithm>
#include <stdexcept>

#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::formats {

using crv::platform::twoDigits;

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The number of two-digit codes, 36 × 36 = 1296.
constexpr int kCodes = 36 * 36;

bool isDecimal(char c) { return c >= '0' && c <= '9'; }
// A base-36 digit as the result names spell it: upper case only.
bool isCodeDigit(char c) { return isDecimal(c) || (c >= 'A' && c <= 'Z'); }

// No bounds check: callers first make sure at + 1 lies inside the name.
bool isCode(std::string_view name, std::size_t at) { return isCodeDigit(name[at]) && isCodeDigit(name[at + 1]); }

// PREFIX, then DIGITS decimal digits, then SUFFIX: the whole name.
bool numbered(std::string_view name, std::string_view prefix, std::size_t digits, std::string_view suffix) {
    // The length test makes the match exact, so "FmVrt012.ptx" is not a two-digit FmVrt name.
    if (name.size() != prefix.size() + digits + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    for (std::size_t i = 0; i < digits; ++i)
        if (!isDecimal(name[prefix.size() + i])) return false;
    return true;
}

// The text after the last ".", upper case; "" without one.
std::string extensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return crv::platform::upperAscii(name.substr(dot + 1));
}

bool isInterferencePlotName(std::string_view name) {
    // Twelve characters, e.g. "0A____A2.plt", "0A_0B___.plt" or "0A_0B_0C.plt"; the extension test
    // here is case-sensitive.
    if (name.size() != 12 || !name.ends_with(".plt") || !isCode(name, 0)) return false;
    const std::string_view middle = name.substr(2, 6);
    if (middle == "____A2" || middle == "____B2" || middle == "__A2B2") return true;
    // Otherwise a B1 layout: separator, second code, separator, then either two underscores or a
    // third code.
    return name[2] == '_' && isCode(name, 3) && name[5] == '_' && (name.substr(6, 2) == "__" || isCode(name, 6));
}

bool isPatternPlotName(std::string_view name) {
    return name == kUserLocalizerPatternPlotName || numbered(name, "FmHorU", 2, ".ptx") ||
           numbered(name, "FmVrtU", 1, ".ptx") || numbered(name, "FmVrt", 2, ".ptx") ||
           numbered(name, "LocHor", 2, ".ptx");
}

}  // namespace

// Case-insensitive; any character outside 0-9 and A-Z, a running value above 32767, or an empty
// code yields 0, so 0 doubles as failure. Example: "1Z" gives 1 × 36 + 35 = 71.
int DecodeBase36(std::string_view code) {
    int value = 0;
    for (char raw : code) {
        const char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * 36 + digit;
        if (value > 32767) return 0;
    }
    return value;
}

std::string EncodeBase36(int value) {
    if (value < 0 || value >= kCodes) return {};
    // High digit then low digit: 71 gives "1Z" and 0 gives "00".
    return {kDigits[value / 36], kDigits[value % 36]};
}

// Unlike EncodeBase36, an ordinal with no two-digit form is an error here rather than an empty
// name.
std::string base36Ordinal(int ordinal) {
    if (ordinal < 0 || ordinal >= kCodes)
        throw std::out_of_range("station ordinal " + std::to_string(ordinal) + " has no two-digit name");
    return EncodeBase36(ordinal);
}

std::string a2PlotName(int ordinal, bool combinedAB) {
    return base36Ordinal(ordinal) + (combinedAB ? "__A2B2.plt" : "____A2.plt");
}

std::string b2PlotName(int ordinal) { return base36Ordinal(ordinal) + "____B2.plt"; }

std::string b1TwoSignalPlotName(int ordinal1, int ordinal2) {
    return base36Ordinal(ordinal1) + "_" + base36Ordinal(ordinal2) + "___.plt";
}

std::string b1ThreeSignalPlotName(int ordinal1, int ordinal2, int ordinal3) {
    return base36Ordinal(ordinal1) + "_" + base36Ordinal(ordinal2) + "_" + base36Ordinal(ordinal3) + ".plt";
}

std::string fmHorizontalPatternPlotName(int pattern) { return "FmHorU" + twoDigits(pattern) + ".ptx"; }
std::string fmElementPatternPlotName(int element) { return "FmVrt" + twoDigits(element) + ".ptx"; }
std::string fmUserVerticalPatternPlotName(int n) { return "FmVrtU" + std::to_string(n) + ".ptx"; }
std::string localizerPatternPlotName(int arrayType) { return "LocHor" + twoDigits(arrayType) + ".ptx"; }

ResultPlotName readResultPlotName(std::string_view name) {
    // The extension is compared in upper case, so ".PLT" passes too.
    if (extensionOf(name) != "PLT" || Mid(name, 3, 1) != "_") return {};
    const int i = DecodeBase36(Mid(name, 1, 2));
    // Ordinal 0 is rejected along with failed decodes, since DecodeBase36 returns 0 for both.
    if (i < 1) return {};
    // Order matters: "A2B2" is tried before "A2." so a combined name is not read as A2, and a
    // three-character kind keeps its first two letters, e.g. "B2." gives "B2". The search is
    // case-insensitive and looks anywhere in the name.
    for (const char* kind : {"A2B2", "A2.", "B2.", "A1."})
        if (crv::platform::containsNoCase(name, kind)) return {std::string(kind, kind[2] == '.' ? 2 : 4), {i}};
    if (Mid(name, 6, 1) != "_") return {};
    const int j = DecodeBase36(Mid(name, 4, 2));
    if (j < 1) return {};
    // Two underscores after the second code mean a two-signal B1 plot; otherwise a third code must
    // follow.
    if (Mid(name, 7, 2) == "__") return {"B1", {i, j}};
    const int k = DecodeBase36(Mid(name, 7, 2));
    if (k < 1) return {};
    return {"B1", {i, j, k}};
}

bool isRunResultName(std::string_view name) {
    // Fixed names must match exactly, case included.
    for (const char* fixed : {kReportName, kGroundReportName, kReceiverPointFileName, kCoarsePointFileName,
                              kA2B2DebugName, kB1TwoSignalDebugName, kB1ThreeSignalDebugName})
        if (name == fixed) return true;
    return isInterferencePlotName(name) || isPatternPlotName(name);
}

}  // namespace crv::formats
