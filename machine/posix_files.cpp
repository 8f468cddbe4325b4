// SPDX-License-Identifier: GPL-3.0-or-later
// Case-insensitive file look-up in one directory, with plain POSIX calls.
#include "machine/posix_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace qz {
namespace {

// Only a regular file (or a link to one) counts: a directory, a device, a pipe or a socket
// can be neither read as a file nor replaced by one.
bool isFileEntry(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

}  // namespace qz
