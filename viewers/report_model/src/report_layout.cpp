/*
 * Computes the report window's screen layout from measured heights in twips: the line height at
 * which kPrintedLinesPerPage lines fill 99% of the work area, the largest font size that stays
 * under that height, and how many lines then fit on a page. It also builds the page text and the
 * labels. None of the functions keep any state.
 */
#include "crv/viewers/report_layout.h"

#include <algorithm>
#include <cmath>

#include "crv/formats/report_pages.h"

namespace crv::viewers {

int linesPerPageFor(int availTwips, int lineTwips) {
    if (lineTwips <= 0 || availTwips <= 0) return 1;
    int lines = std::min(availTwips / lineTwips, crv::formats::kPrintedLinesPerPage);
    // For example, 5700 available twips with 100-twip lines gives 57 lines, which become 55.
    if (lines == 56 || lines == 57) lines = 55;
    return std::max(lines, 1);
}

int lineTwipsFor(int workAreaHeightTwips, int heightOverheadTwips, int marginOverheadTwips) {
    // For example, a work area of 10000 twips leaves 9900 before the overheads are subtracted; the
    // remainder is divided among the lines and rounded.
    const double avail = std::nearbyint(0.99 * workAreaHeightTwips) - heightOverheadTwips - marginOverheadTwips;
    return static_cast<int>(std::nearbyint(avail / crv::formats::kPrintedLinesPerPage));
}

int growFontPixels(int startPixels, int lineTwips, const std::function<int(int)>& heightOfPixels,
                   int maxPixels) {
    int kept = startPixels;
    for (int px = startPixels + 1; px <= maxPixels; ++px) {
        // The first size whose height reaches the line height ends the search, and the size before
        // it is kept.
        if (heightOfPixels(px) >= lineTwips) break;
        kept = px;
    }
    return kept;
}

std::string pageText(const std::vector<std::string>& lines, int linesPerPage) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        // Every line before the linesPerPage-th gets CR LF, so a page shorter than linesPerPage
        // ends with a line break.
        if (static_cast<int>(i + 1) < linesPerPage) out += "\r\n";
    }
    return out;
}

std::string pageLabel(int currentPage, int pageCount) {
    // With no pages, the current page shows as 1.
    return "Page " + std::to_string(pageCount < 1 ? 1 : currentPage) + " of " + std::to_string(pageCount);
}

std::string reportLabel(int currentReport, int reportCount) {
    return "Report " + std::to_string(currentReport) + " of " + std::to_string(reportCount);
}

}  // namespace crv::viewers
