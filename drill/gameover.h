// SPDX-License-Identifier: GPL-3.0-or-later
// GAMEOVER: the result of a completed prize game and the winners board.
#pragma once

#include <source_location>
#include <string>

#include "drill/activity_parameters.h"
#include "state/context.h"

namespace qz {

// GAMEOVER: judges the elapsed time `nowTime` (hh:mm:ss) against the minutes of the parameters. A win shifts SV_NAME1..5 down,
// asks for the winner's name, stores the winner line in SV_NAME1 and saves the settings
// to SYS.CFG; a loss tells by how much the time was missed and waits for a key.
// True when the game was won.
bool judgePrizeGame(Context& ctx, const ActivityParameters& params, const std::string& nowTime,
              std::source_location from = std::source_location::current());

}  // namespace qz
