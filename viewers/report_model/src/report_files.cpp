#include "crv/viewers/report_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "crv/formats/report_pages.h"
#include "crv/platform/text_file.h"

namespace fs = std::filesystem;

namespace crv::viewers {

platform::Expected<std::string> readReport(const std::string& path) {
    return platform::readRegularFile(path, crv::formats::kReportMaxBytes);
}

std::string saveReportCopy(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return "The report \"" + source + "\" cannot be read.";
    // Same file under another spelling (relative parts, links): nothing to copy.
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return {};
    auto bytes = readReport(source);
    if (!bytes) return "The report \"" + source + "\" cannot be read: " + bytes.error();
    // A temporary beside the target, renamed over it when complete; a link,
    // FIFO, folder or read-only file there is refused and named.
    if (auto copied = platform::writeFileAtomic(target, *bytes); !copied)
        return "The report could not be copied to \"" + target + "\": " + copied.error();
    return {};
}

}  // namespace crv::viewers
