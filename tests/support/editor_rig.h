// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted rig set up as the program is after start-up (colour set, default settings,
// confirm mode and menu wrap on), working in a fresh temporary directory of its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "state/catalogue.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "toolkit/scheme.h"

namespace qz::test {

// The bytes of a file, or nothing when it does not exist.
inline std::optional<std::string> fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

struct EditorRig : TestRig {
  TempWorkDir dir;

  EditorRig() {
    state.setText("SV_MONO", "N");
    state.setText("SV_PRINT", "Y");
    assignDefaults(state);
    assignScheme(state, true);
    con.modes().confirm = true;
    con.modes().menuWrap = true;
  }
};

}  // namespace qz::test
