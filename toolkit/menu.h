// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of prompts: prompts placed on the screen, one chosen by arrows or first letter.
#pragma once

#include <string>
#include <string_view>

#include "console/binding.h"
#include "state/context.h"

namespace qz {

// Appends a prompt to the pending prompts and writes it in the standard colour.
void addPrompt(Context& ctx, int row, int col, std::string_view text);

// Runs the menu over the pending prompts (which it empties); stores the chosen number
// in the variable and returns it, 0 after Esc. Hot keys receive the help topic and the
// variable's name.
int choosePrompt(Context& ctx, const Binding& variable, HelpTopic topic = HelpTopic::kGeneral);

}  // namespace qz
