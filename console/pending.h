// The console's pending prompts and GETLIST entries.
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

}  // namespace qz
