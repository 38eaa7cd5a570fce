#pragma once
// The report window's screen pages: their sizes and the screen font's, in
// twips (1/1440 inch), and the text and labels the window shows of a page.
// The pages themselves are the report files' own paging
// (crv/formats/report_pages.h), on screen and on paper.
#include <functional>
#include <string>
#include <vector>

namespace crv::viewers {

// Lines a screen page shows: as many lines of height lineTwips as fit in
// availTwips, at most 58; 56 and 57 become 55. Never below 1, also for a
// work area too small for one line or a font that reports no height.
int linesPerPageFor(int availTwips, int lineTwips);

// Height of one line at which 58 lines fill 99% of the work area.
int lineTwipsFor(int workAreaHeightTwips, int heightOverheadTwips, int marginOverheadTwips);

// Grows the screen font from startPixels by whole pixels while its letter
// height (heightOfPixels, twips) stays below lineTwips, and returns the last
// size that did, never below startPixels. The loop stops at maxPixels, so a
// font whose height does not grow cannot hang the viewer.
int growFontPixels(int startPixels, int lineTwips, const std::function<int(int)>& heightOfPixels,
                   int maxPixels = 200);

// Text of a screen page as the text area shows it: lines joined by CR LF, the
// last line of a full page without a line break.
std::string pageText(const std::vector<std::string>& lines, int linesPerPage);

// "Page n of m" and "Report n of m"; a report without pages reads "Page 1 of 0".
std::string pageLabel(int currentPage, int pageCount);
std::string reportLabel(int currentReport, int reportCount);

}  // namespace crv::viewers
