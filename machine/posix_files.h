// SPDX-License-Identifier: GPL-3.0-or-later
// The file system through plain POSIX calls (look-up in posix_files.cpp, reads, writes and appends in posix_file_io.cpp).
#pragma once

#include "console/files.h"

namespace qz {

// Follows symbolic links to the file they name, which need not exist (a dangling link names
// the file a save creates). A relative link is read from the link's own directory. Returns
// 0, or the operating system's error number.
int followLinks(std::string path, std::string& resolved);

class PosixFiles : public Files {
 public:
  std::optional<std::string> findNoCase(std::string_view name, const std::string& dir) override;
  int resolve(std::string_view name, std::string& path) override;
  int read(const std::string& path, std::string& bytes, std::size_t largest) override;
  int replace(const std::string& path, std::string_view bytes) override;
  int whileLocked(const std::string& path, const std::function<int()>& work) override;
  int append(const std::string& path, std::string_view header, std::string_view line) override;
};

}  // namespace qz
