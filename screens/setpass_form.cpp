// The field table of the number-defaults editor, built from the naming scheme of the ranges.
#include "screens/setpass_form.h"

#include <array>

namespace qz {
namespace {

constexpr std::array<const char*, 4> kOperations = {"ADD", "SUB", "MUL", "DIV"};

// One block of the form: the first row of its four operation lines and its two range letters.
struct Block {
  int firstRow;
  char firstNumber;   // A-RANGE letter
  char secondNumber;  // B-RANGE letter
  bool prize;         // GO FOR THE PRIZE adds problems, minutes and prize
};

constexpr std::array<Block, 3> kBlocks = {{{6, 'C', 'D', false}, {11, 'E', 'F', false}, {16, 'A', 'B', true}}};

std::string rangeName(char letter, const char* operation, const char* bound) {
  return std::string("SV_") + letter + operation + bound;
}

// The FROM and TO fields of one range at the FROM column; the TO field sits five columns on.
void addRange(std::vector<EditorField>& fields, int row, int col, char letter, const char* operation) {
  const std::string from = rangeName(letter, operation, "FROM");
  const std::string to = rangeName(letter, operation, "TO");
  const bool divisor = (letter == 'B' || letter == 'D' || letter == 'F') && std::string(operation) == "DIV";
  fields.push_back({row, col, from, "99", divisor ? EditorCheck::kNotZero : EditorCheck::kNone, ""});
  const bool silentHold = to == "SV_DDIVTO";
  fields.push_back({row, col + 5, to, "99", silentHold ? EditorCheck::kStaysAboveFrom : EditorCheck::kToNotBelowFrom,
                    from});
}

std::vector<EditorField> buildFields() {
  std::vector<EditorField> fields;
  for (const Block& block : kBlocks) {
    for (int i = 0; i < 4; ++i) {
      const int row = block.firstRow + i;
      const std::string operation = kOperations[i];
      if (block.prize) fields.push_back({row, 19, "SV_" + operation + "PROB", "999", EditorCheck::kNone, ""});
      addRange(fields, row, 27, block.firstNumber, kOperations[i]);
      addRange(fields, row, 38, block.secondNumber, kOperations[i]);
      if (block.prize) {
        fields.push_back({row, 49, "SV_" + operation + "MIN", "99", EditorCheck::kNone, ""});
        fields.push_back({row, 55, "SV_" + operation + "PRIZE", "@K", EditorCheck::kNone, ""});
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
