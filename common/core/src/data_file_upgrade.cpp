/*
 * Upgrades the case file at a path, giving the format's upgrader a callback that asks the file
 * system whether a named file exists.
 */
#include "crv/common/data_file_upgrade.h"

#include "crv/common/file_system.h"
#include "crv/formats/case_file_upgrade.h"

namespace crv::common {

crv::platform::Expected<void> UpgradeDataFile(const std::string& path, const crv::formats::CaseFile& file) {
    return crv::formats::upgradeCaseFile(path, file, [](const std::string& name) { return FileExists(name); });
}

}  // namespace crv::common
