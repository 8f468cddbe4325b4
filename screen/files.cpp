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

// A directory is no file: it can be neither read as one nor replaced by one.
bool isFileEntry(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> findFileNoCase(std::string_view name, const std::filesystem::path& dir) {
  std::filesystem::path exact = dir / std::string(name);
  if (isFileEntry(exact)) return exact;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (sameNameNoCase(it->path().filename().string(), name) && isFileEntry(it->path())) return it->path();
  }
  return std::nullopt;
}

bool fileExists(std::string_view name) { return findFileNoCase(name).has_value(); }

}  // namespace qz
