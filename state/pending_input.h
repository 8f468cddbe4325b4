// SPDX-License-Identifier: GPL-3.0-or-later
// What the screens have placed for the menu of prompts and for field entry and that a menu or
// a run of field entry has yet to take: the pending prompts and GETLIST, shared by the whole
// run (a hot-key action may add fields of its own while the fields underneath wait).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/binding.h"

namespace qz {

struct Prompt {
  int row = 0, col = 0;
  std::string text;
};

struct PendingField {
  int row = 0, col = 0;
  Binding variable;
  std::string picture;
  std::function<bool()> valid;
};

struct PendingInput {
  std::vector<Prompt> prompts;
  std::vector<PendingField> getList;  // GETLIST
};

}  // namespace qz
