// Fuzz entry: a report read and paged as the report viewer shows it.
#include <cstdint>

#include "crv/formats/report_pages.h"
#include "crv/viewers/report_files.h"
#include "crv/viewers/report_layout.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace crv::viewers;
    // The input bytes become a file named Rfi.txt and are read as the viewer reads them; input
    // that cannot be read ends the run.
    const auto text = readReport(crv::fuzz::scratchFile(data, size, "Rfi.txt"));
    if (!text) return 0;
    for (int lines : {1, 55}) {
        const crv::formats::ReportPages pages = crv::formats::ReportPages::paginate(*text, lines);
        // Page 0 and the page after the last are probed along with real pages; they are out of
        // range.
        for (int page : {0, 1, 2, pages.pageCount(), pages.pageCount() + 1})
            (void)pageText(pages.pageLines(*text, page), lines);
    }
    return 0;
}
