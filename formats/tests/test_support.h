#pragma once
// Helpers of the format tests: the shared file helpers and the comma locale
// (testing/) under their format test names.
#include "crv/testing/comma_locale.h"
#include "crv/testing/files.h"

namespace crv::test {

// The shared file helpers (testing/).
using crv::testing::readBytes;
using crv::testing::scratchFolder;
using crv::testing::writeBytes;

// The comma locale for a scope (testing/).
using crv::testing::CommaLocale;

}  // namespace crv::test
