// File names matched without regard to letter case in a directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

// The path ("dir/name") of the regular file (or link to one) in `dir` whose name equals `name`
// ignoring ASCII letter case (an exact match wins over others), or nothing.
std::optional<std::string> findFileNoCase(std::string_view name, const std::string& dir = ".");

// True when a file of that name exists in the current directory; letter case does not matter.
bool fileExists(std::string_view name);

// The last component of a path ("./SYS.CFG" -> "SYS.CFG").
std::string baseName(std::string_view path);

}  // namespace qz
