// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of persisted settings: the 67 SV_ names, their types and first-run defaults.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/program_state.h"

namespace qz {

enum class SettingType { kNumber, kText };

struct Setting {
  std::string name;
  SettingType type;
  // The first-run default; none for SV_MONO and SV_PRINT, which the user chooses.
  std::optional<Value> firstRunDefault;
};

// The operations' codes in setting names, in menu order: addition, subtraction,
// multiplication, division.
inline constexpr std::array<const char*, 4> kOperationCodes = {"ADD", "SUB", "MUL", "DIV"};

// The letters of each activity's A-RANGE and B-RANGE, in menu order: show all C and D,
// unlimited E and F, the prize A and B.
inline constexpr std::array<std::array<char, 2>, 3> kRangeLetters = {{{'C', 'D'}, {'E', 'F'}, {'A', 'B'}}};

enum class RangeEnd { kFrom, kTo };

// The setting of one end of a range: ('C', "ADD", kFrom) gives "SV_CADDFRO".
std::string rangeSettingName(char rangeLetter, std::string_view operationCode, RangeEnd end);
// A prize-game setting of an operation: ("ADD", "PROB") gives "SV_ADDPROB"; "MIN" and "PRIZ"
// name the minutes and the prize.
std::string prizeSettingName(std::string_view operationCode, std::string_view what);

// The winners board, newest winner first.
inline constexpr std::array<const char*, 5> kWinnersBoard = {"SV_NAME1", "SV_NAME2", "SV_NAME3", "SV_NAME4",
                                                             "SV_NAME5"};

// All 67 settings in ascending byte order of their names.
const std::vector<Setting>& settingsCatalogue();

// The catalogue entry of a name (any letter case, cut to 10 characters), or nullptr.
const Setting* findSetting(std::string_view name);

// Gives every setting with a first-run default that default; SV_MONO and SV_PRINT are left alone.
void assignDefaults(ProgramState& state);
// Gives every setting that holds no value its first-run default (a damaged settings file
// leaves some out); values already held stay.
void assignMissingDefaults(ProgramState& state);

// Moves every winner down one place on the board, dropping the oldest; the top line becomes
// 15 blanks. A line that held nothing leaves nothing below it.
void shiftWinnersBoard(ProgramState& state);

// The value as a setting of that name holds it: a catalogued setting keeps its catalogue type
// (a text read as a number, a number as its text); other names take any value unchanged.
Value conformToCatalogue(std::string_view name, Value value);

}  // namespace qz
