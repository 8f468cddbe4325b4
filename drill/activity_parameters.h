// SPDX-License-Identifier: GPL-3.0-or-later
// The activity parameters: what the activity menu fixes for one listing or game, read once
// from the program state and handed to the listing, the games, game over and the operand draw.
#pragma once

#include <string>

#include "state/program_state.h"

namespace qz {

enum class Operation { kAddition = 1, kSubtraction = 2, kMultiplication = 3, kDivision = 4 };

struct ActivityParameters {
  Operation operation = Operation::kAddition;  // CHOICE
  bool prizeGame = false;                      // ECHOICE 3, GO FOR THE PRIZE
  double aFrom = 0, aTo = 0;                   // TAFROM, TATO: the A-RANGE, inclusive
  double bFrom = 0, bTo = 0;                   // TBFROM, TBTO: the B-RANGE, inclusive
  double problems = 0;                         // TPROB: problems of a prize game
  double minutes = 0;                          // TMIN: minutes of a prize game
  std::string prize;                           // TPRIZ
  std::string category;                        // TFUNC: the operation's word on the winners board
  std::string sign;                            // TSIGN
};

// The parameters as the state holds them: CHOICE (1-4; any other value counts as addition),
// ECHOICE and the T... values.
ActivityParameters activityParameters(const ProgramState& state);

}  // namespace qz
