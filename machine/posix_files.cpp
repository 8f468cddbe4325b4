// Case-insensitive file look-up in one directory, with plain POSIX calls.
#include "machine/posix_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace qz {
namespace {

bool sameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A directory is no file: it can be neither read as one nor replaced by one.
bool isFileEntry(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string joinPath(const std::string& dir, std::string_view name) {
  return dir.empty() || dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

}  // namespace

std::optional<std::string> PosixFiles::findNoCase(std::string_view name, const std::string& dir) {
  if (name.empty()) return std::nullopt;
  std::string exact = joinPath(dir, name);
  if (isFileEntry(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), &::closedir);
  if (!listing) return std::nullopt;
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string path = joinPath(dir, entry->d_name);
    if (sameNameNoCase(entry->d_name, name) && isFileEntry(path)) return path;
  }
  return std::nullopt;
}

// The file a bare name means: an existing entry of that name in any letter case, else the
// name; a symbolic link means the file it points to.
std::string PosixFiles::pathFor(std::string_view name) {
  std::string path = findNoCase(name, ".").value_or(std::string(name));
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::unique_ptr<char, void (*)(void*)> target(::realpath(path.c_str(), nullptr), &std::free);
    if (target) return target.get();
  }
  return path;
}

}  // namespace qz
