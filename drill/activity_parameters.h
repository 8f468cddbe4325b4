// SPDX-License-Identifier: GPL-3.0-or-later
// The activity parameters: what one listing or game runs with, built once from the settings
// of the operation and activity chosen and handed to the listing, the games, game over and
// the operand draw.
#pragma once

#include <string>

#include "state/program_state.h"

namespace qz {

enum class Operation { kAddition = 1, kSubtraction = 2, kMultiplication = 3, kDivision = 4 };

// The operation a main-menu choice (CHOICE) stands for; any other value counts as addition.
Operation operationOf(double choice);

struct ActivityParameters {
  Operation operation = Operation::kAddition;  // CHOICE
  bool prizeGame = false;                      // ECHOICE 3, GO FOR THE PRIZE
  double aFrom = 0, aTo = 0;                   // the A-RANGE, inclusive
  double bFrom = 0, bTo = 0;                   // the B-RANGE, inclusive
  double problems = 0;                         // problems of a prize game
  double minutes = 0;                          // minutes of a prize game
  std::string prize;                           // the prize of a prize game
  std::string category;                        // the operation's word on the winners board
  std::string sign;                            // the operation's sign in a problem
};

// The parameters of the operation in CHOICE (1-4, any other value counts as addition) and
// the activity in ECHOICE (1 show all, 2 unlimited, 3 the prize; any other counts as show
// all), straight from their settings: the activity's two ranges, the operation's sign and,
// for the prize, its problems, minutes, prize and word.
ActivityParameters activityParameters(const ProgramState& state);

}  // namespace qz
