// A scripted rig set up as the program is after start-up (colour set, default settings,
// confirm mode and menu wrap on), working in a fresh temporary directory of its own.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "state/catalogue.h"
#include "support/scripted.h"
#include "toolkit/scheme.h"

namespace qz::test {

// Makes a fresh directory the current one and removes it afterwards.
class TempWorkDir {
 public:
  TempWorkDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quizl-editor-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempWorkDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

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
    con.modes().statusIndicators = false;
  }
};

}  // namespace qz::test
