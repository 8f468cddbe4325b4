// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what the screen writer needs to know about the terminal from terminfo.
#pragma once

#include <termios.h>

#include <string>

#include "machine/screen_writer.h"

namespace qz {

// A terminfo string capability of the terminal curses has set up, without its padding
// ($<5>: delays that modern terminals do not need and would show as text); empty when the
// terminal has none.
std::string stringCap(const char* name);

// The capabilities of the terminal curses has set up; `modes` are the modes the program
// runs that terminal with, whose output modes say whether a newline also returns the
// carriage (null: not known, so it may). `wantColours`: the display may use colours (it
// gets them only when the terminal can set ANSI colours).
TerminalCaps loadTerminalCaps(bool wantColours, bool utf8, const termios* modes);

}  // namespace qz
