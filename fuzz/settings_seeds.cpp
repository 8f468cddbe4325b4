// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the settings fuzzer: a first-run file and small records of every
// kind, whole and damaged, one file each in the directory given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/catalogue.h"
#include "state/settings_file.h"

namespace {

// Builds the defaults with two settings changed and encodes them with the saved-settings pattern.
std::string firstRunFile() {
  qz::ProgramState state;
  qz::assignDefaults(state);
  state.setText("SV_MONO", "N");
  state.setText("SV_PRINT", "Y");
  return qz::encodeSettings(state, qz::kSavedSettingsPattern);
}

// Holds one value of each kind: empty text, logical, date, empty date, and a number with width and
// decimals. The "*" pattern writes them all.
std::string oneOfEach() {
  qz::ProgramState state;
  state.setText("SV_EMPTY", "");
  state.set("FLAG", true);
  state.set("DAY", qz::Date{2448568});
  state.set("NODAY", qz::Date{});
  state.set("WIDE", qz::Number{3.25, 12, 2});
  return qz::encodeSettings(state, "*");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string full = firstRunFile();
  std::string longText = oneOfEach();
  // Drops the final byte, then appends a hand-built record followed by zero bytes and a short
  // text.
  longText.pop_back();
  longText += std::string("SV_T\0\0\0\0\0\0\0\xC3\0\0\0\0\xFF\xFF", 18) + std::string(14, '\0') + "abc";
  std::string unknownType = oneOfEach();
  // Overwrites single bytes at fixed offsets of a valid file, giving the reader damage it has to
  // survive.
  unknownType[11] = '\xD8';
  std::string lowerCase = oneOfEach();
  lowerCase[3] = 'e';
  // The file name of each seed is its index, so seed-0 is the empty file and seed-2 the full
  // first-run file.
  const std::vector<std::string> seeds = {"",
                                          "\x1A",
                                          full,
                                          full.substr(0, full.size() / 2),
                                          full.substr(0, 45),
                                          oneOfEach(),
                                          longText,
                                          unknownType,
                                          lowerCase};
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  // Binary mode keeps newline translation from altering the bytes, including the zero bytes and
  // the lone end byte.
  for (std::size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(dir / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
  return 0;
}
