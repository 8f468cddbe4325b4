// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file shared by two copies of the program in one directory: each save keeps
// what the other saved, temporary files are the writer's own, and a damaged or oversized
// file gives the first-run defaults for whatever it does not hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "state/catalogue.h"
#include "state/settings_file.h"
#include "support/installed_settings.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::installedSettings;

// The settings file's name, for the C++ streams and file calls that take a string.
const std::string settingsFile(kSettingsFileName);

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

ProgramState savedState() {
  ProgramState saved;
  applySettings(saved, decodeSettings(contents(settingsFile)));
  return saved;
}

std::set<std::string> directoryEntries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

// A copy of the program: its own state, started on the directory's settings file.
struct Copy {
  Copy() { loadSettings(rig.ctx, settingsFile); }
  // What the prize game does on a win: the board moves down, the name is entered, the line saved.
  void win(const std::string& line) {
    shiftWinnersBoard(rig.state);
    rig.state.setText("SV_NAME1", line);
    saveWinner(rig.ctx, settingsFile, line);
  }
  test::TestRig rig;
};

class SharedSettingsFile : public ::testing::Test {
 protected:
  SharedSettingsFile() { std::ofstream(settingsFile, std::ios::binary) << encodeSettings(installedSettings(), kSavedSettingsPattern); }
  test::TempWorkDir dir{"qz-shared-settings"};
};

TEST_F(SharedSettingsFile, EachSaveKeepsWhatTheOtherCopySaved) {
  Copy anna, ben;
  anna.win("ANNA");
  ben.win("BEN");
  EXPECT_EQ(savedState().text("SV_NAME1"), "BEN");
  EXPECT_EQ(savedState().text("SV_NAME2"), "ANNA");
  // The copy that saved shows the board as saved.
  EXPECT_EQ(ben.rig.state.text("SV_NAME2"), "ANNA");

  // The defaults editor of one copy and a win of the other: both stay.
  anna.rig.state.setNumber("SV_SUBPROB", 50);
  saveSettings(anna.rig.ctx, settingsFile, kSavedSettingsPattern);
  ben.win("BEN2");
  const ProgramState saved = savedState();
  EXPECT_EQ(saved.number("SV_SUBPROB"), 50);
  EXPECT_EQ(saved.text("SV_NAME1"), "BEN2");
  EXPECT_EQ(saved.text("SV_NAME2"), "BEN");
  EXPECT_EQ(saved.text("SV_NAME3"), "ANNA");
  EXPECT_EQ(saved.text("SV_NAME4"), "NONE YET       ");

  // A change left in memory (the editor left with Esc) reaches the file with the copy's next
  // save, over what the other copy saved of that setting.
  ben.rig.state.setNumber("SV_ADDMIN", 9);
  anna.rig.state.setNumber("SV_ADDMIN", 7);
  saveSettings(ben.rig.ctx, settingsFile, kSavedSettingsPattern);
  anna.win("ANNA2");
  EXPECT_EQ(savedState().number("SV_ADDMIN"), 7);
  EXPECT_EQ(savedState().number("SV_SUBPROB"), 50);
  EXPECT_EQ(savedState().text("SV_NAME2"), "BEN2");
  EXPECT_EQ(anna.rig.state.number("SV_SUBPROB"), 50);
  EXPECT_EQ(directoryEntries(), std::set<std::string>{settingsFile});
}

TEST_F(SharedSettingsFile, ASaveRemovesNoTemporaryFileButItsOwn) {
  // Left by another writer, or by an interrupted save of an older program, or of a program
  // that had this one's process number.
  const std::string ownName = "SYS.CFG." + std::to_string(::getpid()) + "-0.tmp";
  for (const std::string& stray : {std::string("SYS.CFG.tmp"), std::string("SYS.CFG.Xq3k9a"), ownName})
    std::ofstream(stray) << "another writer's";
  Copy copy;
  copy.win("KIM");
  EXPECT_EQ(directoryEntries(), (std::set<std::string>{settingsFile, "SYS.CFG.Xq3k9a", "SYS.CFG.tmp", ownName}));
  EXPECT_EQ(contents("SYS.CFG.tmp"), "another writer's");
  EXPECT_EQ(contents(ownName), "another writer's");
  EXPECT_EQ(savedState().text("SV_NAME1"), "KIM");
}

// A file cut anywhere loads what it holds, as ever; every setting it does not hold takes its
// first-run default, so no game starts with 0 problems or an empty prize.
TEST_F(SharedSettingsFile, ACutFileGivesTheDefaultsOfWhatItDoesNotHold) {
  ProgramState full = installedSettings();
  for (const Setting& setting : settingsCatalogue()) {
    if (setting.type == SettingType::kNumber) full.setNumber(setting.name, 7);
    else if (setting.name.starts_with("SV_NAME") || setting.name.ends_with("PRIZ")) full.setText(setting.name, "SAVED");
  }
  const std::string image = encodeSettings(full, kSavedSettingsPattern);
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{45},
                          std::size_t{1000}, image.size() / 2, image.size() - 30, image.size() - 1}) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << image.substr(0, cut);
    ProgramState held;
    applySettings(held, decodeSettings(image.substr(0, cut)));
    Copy copy;
    for (const Setting& setting : settingsCatalogue()) {
      const Value* loaded = copy.rig.state.find(setting.name);
      if (held.has(setting.name)) {
        EXPECT_EQ(loaded ? *loaded : Value{}, *held.find(setting.name)) << setting.name;
      } else if (setting.firstRunDefault) {
        EXPECT_EQ(loaded ? *loaded : Value{}, *setting.firstRunDefault) << setting.name;
      }
    }
    EXPECT_TRUE(copy.rig.terminal.finished());  // no alert
  }
}

// A file larger than any the program writes is damaged: it is not read, whatever its size,
// and the settings start from their defaults; the next save replaces it.
TEST_F(SharedSettingsFile, AFileLargerThanAnyTheProgramWritesIsTakenAsDamaged) {
  std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << encodeSettings(installedSettings(), kSavedSettingsPattern);
  fs::resize_file(settingsFile, std::uintmax_t{1} << 30);  // sparse: 1 GB of zero bytes after the records
  Copy copy;
  EXPECT_TRUE(copy.rig.terminal.finished());  // no alert
  EXPECT_EQ(copy.rig.state.text("SV_NAME1"), "NONE YET       ");
  EXPECT_EQ(copy.rig.state.number("SV_ADDPROB"), 100);
  EXPECT_FALSE(copy.rig.state.has("SV_PRINT"));
  copy.win("KIM");
  EXPECT_LT(fs::file_size(settingsFile), largestSettingsFile());
  EXPECT_EQ(savedState().text("SV_NAME1"), "KIM");
  EXPECT_EQ(savedState().text("SV_NAME2"), "NONE YET       ");

  // The largest file the program writes is still read.
  ProgramState widest = installedSettings();
  for (const Setting& setting : settingsCatalogue()) widest.setText(setting.name, std::string(0xFFFE, 'W'));
  const std::string image = encodeSettings(widest, kSavedSettingsPattern);
  ASSERT_EQ(image.size(), largestSettingsFile());
  std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << image;
  Copy reader;
  EXPECT_EQ(reader.rig.state.text("SV_ADDPRIZ"), std::string(0xFFFE, 'W'));
}

}  // namespace
}  // namespace qz
