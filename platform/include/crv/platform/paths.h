#pragma once
// The parts of a "/" path, as every side that shows, looks up or writes
// beside a file splits one.
#include <string>
#include <string_view>

namespace crv::platform {

// The folder of the path with its last "/" ("" for a bare name) and the name
// after that "/" ("" for a path that ends in one): folder + name is the path.
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts splitPath(std::string_view path);

}  // namespace crv::platform
