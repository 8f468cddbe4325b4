// SPDX-License-Identifier: GPL-3.0-or-later
// The main loop: the main screen with the winners board, the menu of operations and
// the exit question. It runs as part of QUIZL, and reports itself to help as QUIZL.
#pragma once

#include "state/context.h"

namespace qz {

// Draws the whole main screen and leaves its five prompts pending for the menu.
void drawMainScreen(Context& ctx);

// One pass: draws the main screen, runs the menu into CHOICE and hands the choice on
// (exit question, activity menu or utilities).
void mainMenuPass(Context& ctx);

// Asks whether to leave the program; "Y" runs the exit sequence, anything else returns.
void exitQuestion(Context& ctx);

// Clears the screen, shows the cursor at the top left and ends the program with status 0.
[[noreturn]] void exitSequence(Context& ctx);

// Runs passes until the user confirms the exit question.
[[noreturn]] void mainLoop(Context& ctx);

}  // namespace qz
