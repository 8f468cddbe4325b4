// SPDX-License-Identifier: GPL-3.0-or-later
// The key hints of rows 22-24 (which keys do what on the screen in use) and AEXITWIN,
// the save-and-exit action of F7.
#pragma once

#include <string_view>

#include "state/context.h"

namespace qz {

// ASSIST1: the main menu's key hints, with the version.
void drawMainMenuHints(Context& ctx, std::string_view version);
// ASSIST2: the activity and utilities menus' key hints.
void drawMenuHints(Context& ctx);
// ASSIST3: the number-defaults editor's key hints.
void drawEditorHints(Context& ctx);
// ASSIST4: the key hints of the questions and the drill game (F1 help, Esc exit).
void drawHelpExitHints(Context& ctx);
// ASSIST7: the key hint of the show-all listing and the correct-answer pause (Esc exit).
void drawExitHint(Context& ctx);

// AEXITWIN, the hot-key action for F7: stuffs Ctrl+W so field entry stores, checks and ends.
void stuffSaveAndExit(Context& ctx, const HotKeyCall& call);

}  // namespace qz
