#include "crv/common/data_file_upgrade.h"

#include "crv/common/file_system.h"
#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/file_lines.h"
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

Expected<void> UpgradeDataFile(const std::string& path, int version) {
    if (version == 2) return {};
    // Read once: the lines converted are exactly the bytes kept as the backup.
    auto original = crv::platform::readRegularFile(path, crv::formats::kCaseFileMaxBytes);
    if (!original) return makeError(original.error());
    const std::vector<std::string> lines = crv::formats::splitLines(*original);
    auto upgraded = crv::formats::upgradeCaseLines(lines, version);
    if (!upgraded) return makeError(path + ": " + upgraded.error());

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
    if (auto saved = crv::platform::writeFileAtomic(backup, *original); !saved) return saved;
    return crv::platform::writeTextLinesAtomic(path, *upgraded);
}

}  // namespace crv::common
