#include "crv/common/data_file_upgrade.h"

#include "crv/common/file_system.h"
#include "crv/platform/paths.h"
#include "crv/platform/text_file.h"

namespace crv::common {

using crv::platform::Expected;
using crv::platform::makeError;

namespace {

// The path with `text` put before the extension of its file name, or after a
// name that has none.
std::string beforeExtension(std::string_view path, const std::string& text) {
    const auto [folder, name] = crv::platform::splitPath(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return std::string(path) + text;
    return folder + name.substr(0, dot) + text + name.substr(dot);
}

}  // namespace

std::string backupName(std::string_view path) { return beforeExtension(path, "_old"); }

Expected<void> UpgradeDataFile(const std::string& path, const crv::formats::CaseFile& file) {
    if (file.version == 2) return {};
    if (!file.lines) return makeError(path + ": " + file.lines.error());

    // Keep an earlier backup: it may be the only copy of an older original.
    std::string backup = backupName(path);
    for (int n = 2; FileExists(backup); ++n) {
        if (n > 99) return makeError("No free backup name beside " + path + ".");
        backup = beforeExtension(path, "_old" + std::to_string(n));
    }
    // The backup is exactly the bytes the lines were converted from.
    if (auto saved = crv::platform::writeFileAtomic(backup, file.bytes); !saved) return saved;
    return crv::formats::writeCaseFile(path, *file.lines);
}

}  // namespace crv::common
