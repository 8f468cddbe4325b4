// SPDX-License-Identifier: GPL-3.0-or-later
// MAKERAND: the unlimited and prize drill games.
#pragma once

#include <source_location>

#include "drill/activity_parameters.h"
#include "state/context.h"

namespace qz {

// MAKERAND: the unlimited game, or the prize game of the parameters, until Esc or the end.
void playDrillGame(Context& ctx, const ActivityParameters& params,
                   std::source_location from = std::source_location::current());

}  // namespace qz
