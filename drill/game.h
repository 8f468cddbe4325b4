// MAKERAND: the unlimited and prize drill games.
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

// MAKERAND: the unlimited game, or the prize game when ECHOICE is 3, until Esc or the end.
void playDrillGame(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
