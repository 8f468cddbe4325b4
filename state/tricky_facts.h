// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's switch for tricky facts in practice: a one-word text file beside SYS.CFG,
// "on" or "off". No file, or any other word, means off.
#pragma once

#include <string_view>

#include "console/files.h"

namespace qz {

inline constexpr std::string_view kTrickyFactsFileName = "TRICKY.TXT";

// Whether practice brings missed and slow facts back in the current directory.
bool trickyFactsOn(Files& files);

// Records the choice in the current directory. Returns 0, or the operating system's error number.
int setTrickyFacts(Files& files, bool on);

}  // namespace qz
