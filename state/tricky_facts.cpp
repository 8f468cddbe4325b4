// SPDX-License-Identifier: GPL-3.0-or-later
// The tricky-facts switch file.
#include "state/tricky_facts.h"

#include <string>

namespace qz {

// Only the file's first word counts, compared with "on" ignoring case. So "on\n", " ON" and "on
// later" switch it on, while "maybe on", "off" or a blank file do not. A missing or unreadable
// file also gives false.
bool trickyFactsOn(Files& files) {
  constexpr std::size_t kLargestSwitchFile = 4096;  // a larger file holds no switch
  const auto path = findFileNoCase(files, kTrickyFactsFileName);
  std::string bytes;
  if (!path || files.read(*path, bytes, kLargestSwitchFile) != 0) return false;
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  // When no whitespace follows the word, end is npos and substr takes the rest of the bytes, so a
  // file holding just "on" counts.
  const std::size_t end = bytes.find_first_of(" \t\r\n", start);
  return sameNameNoCase(std::string_view(bytes).substr(start, end - start), "on");
}

// The name is resolved before anything is written, so a resolve error comes back with nothing
// replaced.
int setTrickyFacts(Files& files, bool on) {
  std::string path;
  if (const int error = files.resolve(kTrickyFactsFileName, path)) return error;
  return files.replace(path, on ? "on\n" : "off\n");
}

}  // namespace qz
