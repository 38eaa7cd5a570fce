#include "crv/common/data_file_upgrade.h"

#include "crv/common/file_system.h"
#include "crv/platform/text_file.h"

namespace crv::common {

using crv::platform::Expected;
using crv::platform::makeError;

std::string backupName(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(path) + "_old";
    return std::string(path.substr(0, dot)) + "_old" + std::string(path.substr(dot));
}

Expected<void> UpgradeDataFile(const std::string& path, const crv::formats::CaseFile& file) {
    if (file.version == 2) return {};
    if (!file.lines) return makeError(path + ": " + file.lines.error());

    // Keep an earlier backup: it may be the only copy of an older original.
    std::string backup = backupName(path);
    for (int n = 2; FileExists(backup); ++n) {
        if (n > 99) return makeError("No free backup name beside " + path + ".");
        const std::string base = backupName(path);
        const auto dot = base.rfind('.');
        const auto slash = base.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            backup = base + std::to_string(n);
        else
            backup = base.substr(0, dot) + std::to_string(n) + base.substr(dot);
    }
    // The backup is exactly the bytes the lines were converted from.
    if (auto saved = crv::platform::writeFileAtomic(backup, file.bytes); !saved) return saved;
    return crv::formats::writeCaseFile(path, *file.lines);
}

}  // namespace crv::common
