// The catalogue of persisted settings: the 67 SV_ names, their types and first-run defaults.
#pragma once

#include <optional>
#include <string>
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

// All 67 settings in ascending byte order of their names.
const std::vector<Setting>& settingsCatalogue();

// The catalogue entry of a name (any letter case, cut to 10 characters), or nullptr.
const Setting* findSetting(std::string_view name);

// Gives every setting with a first-run default that default; SV_MONO and SV_PRINT are left alone.
void assignDefaults(ProgramState& state);

// The value as a setting of that name holds it: a catalogued setting keeps its catalogue type
// (a text read as a number, a number as its text); other names take any value unchanged.
Value conformToCatalogue(std::string_view name, Value value);

}  // namespace qz
