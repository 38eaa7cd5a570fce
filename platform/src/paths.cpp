/*
 * Splits a path at its last slash: "a/b/c" gives folder "a/b/", slash kept, and name "c".
 */
#include "crv/platform/paths.h"

namespace crv::platform {

PathParts splitPath(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

}  // namespace crv::platform
