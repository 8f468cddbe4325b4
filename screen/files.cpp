// Case-insensitive file look-up in one directory.
#include "screen/files.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace qz {
namespace {

bool sameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::filesystem::path> findFileNoCase(std::string_view name, const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::exists(dir / std::string(name), ec)) return dir / std::string(name);
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (sameNameNoCase(entry, name)) return it->path();
  }
  return std::nullopt;
}

bool fileExists(std::string_view name) { return findFileNoCase(name).has_value(); }

}  // namespace qz
