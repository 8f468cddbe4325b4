// The key-hint bars of rows 22-24 and AEXITWIN, the save-and-exit action of F7.
#pragma once

#include <string_view>

#include "state/context.h"

namespace qz {

void assist1(Context& ctx, std::string_view version);  // main menu
void assist2(Context& ctx);                            // activity and utilities menus
void assist3(Context& ctx);                            // number-defaults editor
void assist4(Context& ctx);                            // questions and the drill game
void assist7(Context& ctx);                            // show-all listing, correct-answer pause

// Hot-key action for F7: stuffs Ctrl+W so field entry stores, checks and ends.
void aexitwin(Context& ctx, const HotKeyCall& call);

}  // namespace qz
