// SPDX-License-Identifier: GPL-3.0-or-later
// The five context help pages: which one fits a place, and the lines each one shows.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace qz {

enum class HelpPage { kSetDefaults, kAnswer, kMathSelection, kMainMenu, kGeneral };

// One line of a page, written in C_HELP at its row and column.
struct HelpLine {
  int row;
  int col;
  std::string_view text;
};

// The page for the place where the menu or field entry waits and the variable it was
// choosing or editing; the first test that holds decides.
HelpPage chooseHelpPage(HelpTopic topic, std::string_view inputVariable);

// The lines of a page, without the closing "Press any key" line that every page shares.
std::span<const HelpLine> helpPageLines(HelpPage page);

}  // namespace qz
