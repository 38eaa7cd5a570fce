/*
 * Writes and reads text plot files of an antenna pattern: a caption and gain heading, then rows of
 * angle, relative signal in percent and relative signal in dB. patternPlotLines lays out the lines
 * in one of two styles, Report with column captions and fixedField, or Editor with blank heading
 * lines and FormatField; both keep the same six heading lines. readPatternPlotFile tells the style
 * by the fourth line, takes the caption, description and gain from the first two lines, and checks
 * each row's count, range and order.
 */
#include "crv/formats/pattern_plot_file.h"

#include <cmath>

#include "crv/formats/columns.h"
#include "crv/formats/file_lines.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::formats {

namespace {
// The reader compares the fourth line with this text exactly to recognise the report style, so any
// change here affects reading files written earlier.
constexpr const char* kAngleCaption = "           Angle         Rel. Signal         Rel. Signal";
constexpr const char* kUnitCaption = "           (deg)         Strength (%)       Strength (dB)";
// This prefix is 11 characters; the reader skips exactly 11 to find the gain.
constexpr const char* kGainPrefix = "    Gain:  ";
// One caption line, one gain line and four more lines come before the first row in both styles.
constexpr std::size_t kHeadingLines = 6;

// Columns 5 to 79 of a title line, without trailing blanks.
std::string titleOf(const std::string& line) {
    // Column 5 onward skips the four-blank indent the writer puts before the caption.
    return std::string(crv::platform::trimRight(textAt(line, {5, 79}), " \r"));
}

// The shortest text of a value as the viewer's messages give it.
std::string shown(double v) { return formatG(v, 10); }
}  // namespace

// Percent is 100 times 10 to the power dB/20: 0 dB gives 100, -20 dB gives 10.
PatternRow patternRow(double angleDeg, double db) { return {angleDeg, 100.0 * std::pow(10.0, db / 20.0), db}; }

std::vector<std::string> patternPlotLines(const PatternPlot& plot) {
    const bool report = plot.style == PatternPlotStyle::Report;
    std::vector<std::string> lines;
    // The reader splits this line again at the first ":  ", so a caption that ends in those
    // characters comes back separately from its description.
    lines.push_back("    " + plot.caption + plot.description);
    if (!plot.gainDbi)
        lines.emplace_back();
    else
        lines.push_back(kGainPrefix + (report ? fixedField(*plot.gainDbi, 4, 1) : FormatField(*plot.gainDbi, 4, 1)) +
                        " dBi");
    if (report) {
        lines.emplace_back();
        lines.emplace_back(kAngleCaption);
        lines.emplace_back(kUnitCaption);
        lines.emplace_back();
    } else {
        // Four blank lines keep the editor style at the same six heading lines.
        lines.insert(lines.end(), 4, std::string());
    }
    for (const PatternRow& r : plot.rows)
        lines.push_back(report ? " " + fixedField(r.angleDeg, 15, 1) + fixedField(r.percent, 18, 2) +
                                     fixedField(r.db, 19, 2)
                               : FormatField(r.angleDeg, 16, 1) + FormatField(r.percent, 17, 2) +
                                     FormatField(r.db, 18, 2));
    return lines;
}

std::optional<PatternPlotData> readPatternPlotFile(const std::string& path, std::string& error) {
    auto invalid = [&](const std::string& why) {
        error = "Invalid pattern plot file " + path + ": " + why;
        return std::nullopt;
    };
    // A few hundred short lines: a regular file of bounded size, or an error
    // naming it.
    const auto lines = readFileLines(path, kPatternPlotFileMaxBytes);
    if (!lines) {
        error = lines.error();
        return std::nullopt;
    }
    if (lines->size() < kHeadingLines) return invalid("the heading lines are missing");
    PatternPlotData data;
    data.title1 = titleOf((*lines)[0]);
    data.title2 = titleOf((*lines)[1]);
    // The caption ends in two blanks; the description follows them.
    const std::string& first = (*lines)[0];
    const auto mark = first.find(":  ");
    if (mark != std::string::npos && first.size() > 4) {
        // Example: "    Plot:  text" has ":  " at index 8, so the caption is "Plot:  " and the
        // description "text".
        data.caption = first.substr(4, mark + 3 - 4);
        data.description = first.substr(mark + 3);
    } else {
        data.description = first.size() > 4 ? first.substr(4) : std::string();
    }
    data.style = (*lines)[3] == kAngleCaption ? PatternPlotStyle::Report : PatternPlotStyle::Editor;
    const std::string& second = (*lines)[1];
    if (second.rfind(kGainPrefix, 0) == 0) {
        const auto fields = crv::platform::splitFreeFormat(std::string_view(second).substr(11));
        // A gain that does not parse leaves gainDbi empty rather than failing the file.
        if (!fields.empty()) data.gainDbi = crv::platform::parseReal(fields[0]);
    }
    for (std::size_t i = kHeadingLines; i < lines->size(); ++i) {
        // Line numbers in messages are 1-based.
        const std::string lineNo = std::to_string(i + 1);
        const auto fields = crv::platform::splitFreeFormat((*lines)[i]);
        if (fields.empty()) continue;  // a blank line
        std::optional<double> v[3];
        // A row with fewer than three fields keeps empty values and is rejected below; fields
        // after the third are ignored.
        if (fields.size() >= 3)
            for (int k = 0; k < 3; ++k) v[k] = crv::platform::parseReal(fields[static_cast<std::size_t>(k)]);
        if (!v[0] || !v[1] || !v[2] || !std::isfinite(*v[0]) || !std::isfinite(*v[1]) || !std::isfinite(*v[2]))
            return invalid("line " + lineNo + " is not three numbers");
        const double a = *v[0], pc = *v[1], db = *v[2];
        // The point limit is checked before a row is added, so a file with exactly
        // kMaxPatternPoints rows passes.
        if (static_cast<int>(data.rows.size()) >= kMaxPatternPoints)
            return invalid("more than " + std::to_string(kMaxPatternPoints) + " points");
        // What the writers of the file can put there: angles of a turn,
        // signals from nothing to far past the main beam.
        if (a < -360 || a > 360 || pc < 0 || pc > 1e6 || db < -999 || db > 999)
            return invalid("line " + lineNo + " (" + shown(a) + " " + shown(pc) + " " + shown(db) +
                           ") is outside an angle of -360 to 360, 0 to 1000000 % and -999 to 999 dB");
        // Angles must rise strictly; a repeated angle is rejected too.
        if (!data.rows.empty() && a <= data.rows.back().angleDeg) return invalid("the angles are not in ascending order");
        data.rows.push_back({a, pc, db});
    }
    return data;
}

}  // namespace crv::formats
