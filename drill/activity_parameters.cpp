// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the activity parameters from the program state.
#include "drill/activity_parameters.h"

namespace qz {
namespace {

Operation operationOf(double choice) {
  if (choice == 2) return Operation::kSubtraction;
  if (choice == 3) return Operation::kMultiplication;
  if (choice == 4) return Operation::kDivision;
  return Operation::kAddition;
}

}  // namespace

ActivityParameters activityParameters(const ProgramState& state) {
  ActivityParameters p;
  p.operation = operationOf(state.number("CHOICE"));
  p.prizeGame = state.number("ECHOICE") == 3;
  p.aFrom = state.number("TAFROM");
  p.aTo = state.number("TATO");
  p.bFrom = state.number("TBFROM");
  p.bTo = state.number("TBTO");
  p.problems = state.number("TPROB");
  p.minutes = state.number("TMIN");
  p.prize = state.text("TPRIZ");
  p.category = state.text("TFUNC");
  p.sign = state.text("TSIGN");
  return p;
}

}  // namespace qz
