#pragma once
// The tokens of a line split at blanks and tabs, as the site files are read.
#include <string>
#include <string_view>
#include <vector>

#include "crv/platform/numbers.h"

namespace crv::formats::detail {

inline std::vector<std::string> blankTokens(std::string_view line) {
    std::vector<std::string> out;
    for (auto token = crv::platform::NextToken(" \t", line); !token.empty();
         token = crv::platform::NextToken(" \t", line))
        out.emplace_back(token);
    return out;
}

}  // namespace crv::formats::detail
