// SPDX-License-Identifier: GPL-3.0-or-later
// The steps end-to-end tests take with the program: keys and a wait, the first run, the main
// screen, leaving. Each gives a failure with the screen instead of asserting itself, so that
// ASSERT_TRUE(step(...)) stops the test at the first step that went wrong.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <string_view>

#include "pty/pty_session.h"

namespace qz::pty {

// Types the keys (UTF-8) in one write, then waits until the program waits for a key again.
testing::AssertionResult sendKeys(PtySession& session, std::string_view keys);
// Presses the key, then waits until the program waits for a key again.
testing::AssertionResult sendKey(PtySession& session, VTermKey key);
// Whether the screen shows `text` at (row, col).
testing::AssertionResult shows(const PtySession& session, int row, int col, std::string_view text);
// Waits until the program waits on the main screen.
testing::AssertionResult atMainScreen(PtySession& session);
// Goes through the first run to the main screen: the display choice (none asked when null,
// as on a monochrome terminal), the printer answer, and a key past the hint.
testing::AssertionResult firstRun(PtySession& session, const char* display, const char* printer);
// Esc on the main menu and "y" to the exit question: the program ends with status 0, writes
// nothing to its error output, and leaves the terminal as it found it (echo and canonical
// mode on, the normal screen, blank, the cursor shown).
testing::AssertionResult leaveProgram(PtySession& session);

}  // namespace qz::pty
