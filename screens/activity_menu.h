// SPDX-License-Identifier: GPL-3.0-or-later
// The activity menu: show all, unlimited or prize.
// It runs as part of QUIZL and reports itself to help with the variable ECHOICE.
#pragma once

#include "state/context.h"

namespace qz {

// Asks for the activity of the operation in CHOICE; on a choice runs SHOWALL or MAKERAND
// with the parameters of that operation and activity. Esc returns at once.
void activityMenu(Context& ctx);

}  // namespace qz
