// The menu of prompts: prompts placed on the screen, one chosen by arrows or first letter.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "console/binding.h"
#include "console/call_chain.h"
#include "console/console.h"

namespace qz {

// Appends a prompt to the console's pending prompts and writes it in the standard colour.
void addPrompt(Console& console, int row, int col, std::string_view text);

// Runs the menu over the pending prompts (which it empties); stores the chosen number
// in the variable and returns it, 0 after Esc. Hot keys receive the innermost procedure
// of the chain, the line of this call and the variable's name.
int choosePrompt(Console& console, CallChain& chain, const Binding& variable,
                 std::source_location from = std::source_location::current());

}  // namespace qz
