// SPDX-License-Identifier: GPL-3.0-or-later
// The field table of the number-defaults editor, built from the naming scheme of the ranges.
#include "screens/number_defaults_form.h"

#include <array>

#include "state/catalogue.h"

namespace qz {
namespace {

// The first row of each activity's block of four operation lines, in menu order; the
// prize block adds problems, minutes and prize.
constexpr std::array<int, 3> kBlockRows = {6, 11, 16};
constexpr std::size_t kPrizeBlock = 2;

// The FROM and TO fields of one range at the FROM column; the TO field sits five columns on.
void addRange(std::vector<EditorField>& fields, int row, int col, char letter, const char* operation) {
  const std::string from = rangeSettingName(letter, operation, RangeEnd::kFrom);
  const std::string to = rangeSettingName(letter, operation, RangeEnd::kTo);
  const bool divisor = (letter == 'B' || letter == 'D' || letter == 'F') && std::string(operation) == "DIV";
  fields.push_back({row, col, from, "99", divisor ? EditorCheck::kNotZero : EditorCheck::kNone, ""});
  const bool silentHold = to == rangeSettingName('D', "DIV", RangeEnd::kTo);
  fields.push_back({row, col + 5, to, "99", silentHold ? EditorCheck::kStaysAboveFrom : EditorCheck::kToNotBelowFrom,
                    from});
}

std::vector<EditorField> buildFields() {
  std::vector<EditorField> fields;
  for (std::size_t block = 0; block < kBlockRows.size(); ++block) {
    const bool prize = block == kPrizeBlock;
    const auto [firstNumber, secondNumber] = kRangeLetters[block];
    for (std::size_t i = 0; i < kOperationCodes.size(); ++i) {
      const int row = kBlockRows[block] + static_cast<int>(i);
      const char* operation = kOperationCodes[i];
      if (prize) fields.push_back({row, 19, prizeSettingName(operation, "PROB"), "999", EditorCheck::kNone, ""});
      addRange(fields, row, 27, firstNumber, operation);
      addRange(fields, row, 38, secondNumber, operation);
      if (prize) {
        fields.push_back({row, 49, prizeSettingName(operation, "MIN"), "99", EditorCheck::kNone, ""});
        fields.push_back({row, 55, prizeSettingName(operation, "PRIZ"), "@K", EditorCheck::kNone, ""});
      }
    }
  }
  return fields;
}

}  // namespace

const std::vector<EditorField>& editorFields() {
  static const std::vector<EditorField> fields = buildFields();
  return fields;
}

}  // namespace qz
