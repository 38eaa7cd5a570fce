#pragma once
// Bringing a case data file of an earlier layout to the current one on disk,
// keeping the file as it was beside it. The file is read, and its lines
// converted, once by the case file's unit (crv/formats/case_data_file.h),
// which also writes the backup and the new file
// (crv/formats/case_file_upgrade.h, upgradeCaseFile); what the programs add
// is their own lookup of the names already taken beside it.
#include <string>

#include "crv/formats/case_data_file.h"
#include "crv/platform/expected.h"

namespace crv::common {

// Rewrites the case data file `path`, as `file` read it, in the current
// layout (file.lines) and keeps the bytes it read beside it
// (formats::backupName: "case_old.dat"). Nothing is written unless the whole
// file converted; an existing backup is kept (the new one then takes the
// first free name "_old2", "_old3", ..., a name told taken as FileExists
// tells it, letter case ignored); the file itself is replaced atomically, so
// it is either the old file or the whole new one. A file of the current
// layout (version 2) is left alone.
crv::platform::Expected<void> UpgradeDataFile(const std::string& path, const crv::formats::CaseFile& file);

}  // namespace crv::common
