// SPDX-License-Identifier: GPL-3.0-or-later
// The activity parameters, built from the settings of the chosen operation and activity.
#include "drill/activity_parameters.h"

#include <array>

#include "state/catalogue.h"

namespace qz {
namespace {

constexpr int kPrizeActivity = 3;

// What each operation contributes to the parameters besides its settings: its word in the
// winners list (all eight characters) and its sign, in menu order.
struct OperationWords {
  const char* word;
  const char* sign;
};
constexpr std::array<OperationWords, 4> kOperations = {{
    {"ADDITION", "+"},
    {"SUBTRACT", "-"},
    {"MULTIPLY", "x"},
    {"DIVIDE  ", "\xF6"},
}};

// The activity in ECHOICE, 1-3; any other value counts as the first.
int activityOf(double echoice) {
  return echoice >= 1 && echoice <= static_cast<double>(kRangeLetters.size()) ? static_cast<int>(echoice) : 1;
}

void readRanges(const ProgramState& state, const char* code, int activity, ActivityParameters& p) {
  const auto [a, b] = kRangeLetters[activity - 1];
  p.aFrom = state.number(rangeSettingName(a, code, RangeEnd::kFrom));
  p.aTo = state.number(rangeSettingName(a, code, RangeEnd::kTo));
  p.bFrom = state.number(rangeSettingName(b, code, RangeEnd::kFrom));
  p.bTo = state.number(rangeSettingName(b, code, RangeEnd::kTo));
}

void readPrize(const ProgramState& state, const char* code, ActivityParameters& p) {
  p.problems = state.number(prizeSettingName(code, "PROB"));
  p.minutes = state.number(prizeSettingName(code, "MIN"));
  p.prize = state.text(prizeSettingName(code, "PRIZ"));
}

}  // namespace

Operation operationOf(double choice) {
  if (choice == 2) return Operation::kSubtraction;
  if (choice == 3) return Operation::kMultiplication;
  if (choice == 4) return Operation::kDivision;
  return Operation::kAddition;
}

ActivityParameters activityParameters(const ProgramState& state) {
  ActivityParameters p;
  p.operation = operationOf(state.number("CHOICE"));
  const int operation = static_cast<int>(p.operation) - 1;
  const char* code = kOperationCodes[operation];
  const int activity = activityOf(state.number("ECHOICE"));
  p.prizeGame = activity == kPrizeActivity;
  readRanges(state, code, activity, p);
  if (p.prizeGame) readPrize(state, code, p);
  p.category = kOperations[operation].word;
  p.sign = kOperations[operation].sign;
  return p;
}

}  // namespace qz
