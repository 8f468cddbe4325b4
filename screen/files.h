// File names matched without regard to letter case in a directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qz {

// The path of the file (not a directory) in `dir` whose name equals `name` ignoring ASCII
// letter case (an exact match wins over others), or nothing.
std::optional<std::filesystem::path> findFileNoCase(std::string_view name,
                                                    const std::filesystem::path& dir = ".");

// True when a file of that name exists in the current directory; letter case does not matter.
bool fileExists(std::string_view name);

}  // namespace qz
