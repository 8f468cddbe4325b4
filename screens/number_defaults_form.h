// SPDX-License-Identifier: GPL-3.0-or-later
// The 60 fields of the number-defaults editor: place, setting, picture and check of each.
#pragma once

#include <string>
#include <vector>

namespace qz {

// The check a field runs when it is left.
enum class EditorCheck {
  kNone,
  kToNotBelowFrom,  // VD_SMALL(TO, FROM), FROM being the field two places to the left
  kNotZero,         // VD_NOTZ: a lowest divisor
  kStaysAboveFrom,  // SV_DDIVTO: silently held until it is not below SV_DDIVFRO
};

struct EditorField {
  int row = 0;
  int col = 0;
  std::string name;      // the setting the field edits, e.g. "SV_CADDFRO"
  std::string picture;   // "99", "999" or "@K"
  EditorCheck check = EditorCheck::kNone;
  std::string fromName;  // the FROM field a TO field is held against
};

// The fields in entry order: row by row from row 6 to row 19, left to right in a row.
const std::vector<EditorField>& editorFields();

}  // namespace qz
