// SPDX-License-Identifier: GPL-3.0-or-later
// What the program needs from the file system: case-blind look-up, whole-file reads and
// crash-safe replacement. The machine implements it; the core never calls the system itself.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// The limit of Files::read that lets a file of any size through.
inline constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);

class Files {
 public:
  virtual ~Files() = default;
  // The path ("dir/name") of the regular file (or link to one) in `dir` whose name equals `name`
  // ignoring ASCII letter case (an exact match wins over others), or nothing.
  virtual std::optional<std::string> findNoCase(std::string_view name, const std::string& dir) = 0;
  // Sets `path` to the file a bare name means: an existing regular file of that name in any
  // letter case, else the name itself, with links followed (a dangling link names the file
  // a save creates). Returns 0, or the operating system's error number.
  virtual int resolve(std::string_view name, std::string& path) = 0;
  // Reads the whole regular file when it holds at most `largest` bytes; a larger one is not
  // read at all and gives EFBIG. Returns 0, or the operating system's error number.
  virtual int read(const std::string& path, std::string& bytes, std::size_t largest) = 0;
  // Replaces the file's contents so that a failed or interrupted write leaves the old file
  // as it was, where this user may write it. The new contents are written to a temporary
  // file of a name no other writer uses, in the file's directory. Returns 0, or the
  // operating system's error number.
  virtual int replace(const std::string& path, std::string_view bytes) = 0;
  // Runs `work` while holding the lock that every program replacing the file at `path`
  // takes, so that a read-change-replace done in `work` never loses another program's
  // replacement; a file that does not exist yet has no lock to take. Returns what `work` returns.
  virtual int whileLocked(const std::string& path, const std::function<int()>& work) = 0;
  // Adds `line` to the end of the regular file in one write on a descriptor opened for
  // appending, so that the line is never split by another writer and a failure leaves at
  // most one cut line at the very end. A file that does not exist yet, or is empty, gets
  // `header` in front, in the same write; after a cut last line a line end comes first, so
  // that the new line stays whole. Returns 0, or the operating system's error number.
  virtual int append(const std::string& path, std::string_view header, std::string_view line) = 0;
};

// Whether two file names are the same but for the letter case.
inline bool sameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name with its ASCII capitals made small ("NOTES.TXT" -> "notes.txt").
inline std::string lowerCaseName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower;
}

// The path of the file in the current directory whose name matches in any letter case.
inline std::optional<std::string> findFileNoCase(Files& files, std::string_view name) {
  return files.findNoCase(name, ".");
}

// True when a file of that name exists in the current directory; letter case does not matter.
inline bool fileExists(Files& files, std::string_view name) { return findFileNoCase(files, name).has_value(); }

// The last component of a path ("./NOTES.TXT" -> "NOTES.TXT").
inline std::string baseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qz
