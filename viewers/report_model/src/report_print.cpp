/*
 * Turns report text into printed pages and places them on paper. printedPages pages the text at
 * kPrintedLinesPerPage lines and keeps the pages in the requested range. The footer helpers build
 * each page's strings. printGeometry turns the printer's resolution, paper size and printable-area
 * offset into pixel positions for the text, the line spacing and the footer.
 */
#include "crv/viewers/report_print.h"

#include <algorithm>
#include <cmath>

#include "crv/formats/report_pages.h"

namespace crv::viewers {

std::vector<PrintedPage> printedPages(std::string_view text, int fromPage, int toPage) {
    std::vector<PrintedPage> out;
    const auto pages = crv::formats::ReportPages::paginate(text, crv::formats::kPrintedLinesPerPage);
    // The loop clamps the range to 1..pageCount: a fromPage of 0 starts at page 1, a toPage past
    // the end stops at the last page, and a fromPage above toPage returns an empty vector.
    for (int number = std::max(fromPage, 1); number <= std::min(toPage, pages.pageCount()); ++number)
        out.push_back({number, pages.pageLines(text, number)});
    return out;
}

std::string footerHeader(const std::string& fileName) { return " File:  " + fileName; }

std::string footerPage(int number) { return "Page " + std::to_string(number) + " "; }

PrintGeometry printGeometry(double dpiX, double dpiY, double pageWidth, double pageHeight,
                            double offX, double offY) {
    // nearbyint rounds halves to even in the default rounding mode.
    const auto r = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    // Side margins are 0.85 inch but never less than the unprintable offset; at 600 dpi with offX
    // 25, marginX = max(510, 25) = 510.
    const double marginX = std::nearbyint(std::max(0.85 * dpiX, offX));
    const double marginY = std::nearbyint(std::max(dpiY, offY));
    PrintGeometry g;
    // Positions are measured from the printable area's corner, so the offset is subtracted from
    // each margin.
    g.left = r(marginX - offX);
    g.right = r(pageWidth - offX - marginX);
    g.top = r(marginY - offY);
    g.lineHeight = r((pageHeight - 2 * marginY) / crv::formats::kPrintedLinesPerPage);
    g.footerY = r((pageHeight - offY) - marginY / 2 - g.lineHeight);
    return g;
}

}  // namespace crv::viewers
