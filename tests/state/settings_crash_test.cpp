// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the settings file whole: either the old or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "state/catalogue.h"
#include "state/settings_file.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// All 67 settings, with every value but the board marked by `generation`, so two saves differ
// everywhere a save writes its own values (the board changes only by a win).
ProgramState settingsOfGeneration(int generation) {
  ProgramState state;
  assignDefaults(state);
  state.setText("SV_MONO", generation % 2 ? "Y" : "N");
  state.setText("SV_PRINT", "Y");
  for (const Setting& setting : settingsCatalogue())
    if (setting.type == SettingType::kNumber) state.setNumber(setting.name, generation * 100 + 7);
  for (int n = 1; n <= 5; ++n) state.setText("SV_NAME" + std::to_string(n), std::string(67, 'K'));
  for (const char* prize : {"SV_ADDPRIZ", "SV_SUBPRIZ", "SV_MULPRIZ", "SV_DIVPRIZ"})
    state.setText(prize, std::string(20, static_cast<char>('A' + generation)));
  return state;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Saves the two generations in turn until it is killed; writes a byte to `started` first.
[[noreturn]] void saveForever(int started) {
  try {
    test::TestRig rig;
    if (::write(started, "s", 1) != 1) _exit(4);
    for (int generation = 0;; generation ^= 1) {
      rig.state = settingsOfGeneration(generation);
      saveSettings(rig.ctx, kSettingsFileName, "SV*");
    }
  } catch (...) {
    _exit(3);  // a save failed and asked the alert box
  }
}

// Runs the test in an empty directory of its own.
class SettingsCrash : public ::testing::Test {
 protected:
  test::TempWorkDir dir_{"qz-settings-crash"};
};

TEST_F(SettingsCrash, KilledSavesNeverLeaveABrokenOrMixedFile) {
  const std::string images[] = {encodeSettings(settingsOfGeneration(0), "SV*"),
                                encodeSettings(settingsOfGeneration(1), "SV*")};
  {
    test::TestRig rig;
    rig.state = settingsOfGeneration(0);
    saveSettings(rig.ctx, kSettingsFileName, "SV*");
  }
  std::mt19937 random(::getpid());
  // At least 30 kills, and more while none has landed inside a save: where a save spends
  // little of its time between creating and renaming its temporary file (a slow sanitizer
  // build), 30 random kills may all miss that window.
  constexpr int kKills = 30, kMostKills = 300;
  int midSave = 0;
  for (int kill = 0; kill < kKills || (midSave == 0 && kill < kMostKills); ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveForever(pipeEnds[1]);
    char started = 0;
    ASSERT_EQ(::read(pipeEnds[0], &started, 1), 1);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;
    // A save killed half way leaves its temporary file ("SYS.CFG.4711-0.tmp"), which no later
    // save removes, since it could be another writer's.
    bool leftover = false;
    for (const auto& entry : fs::directory_iterator("."))
      if (entry.path().filename().string().starts_with("SYS.CFG.")) leftover = fs::remove(entry.path()) || leftover;
    if (leftover) ++midSave;

    const std::string bytes = contents(kSettingsFileName);
    ASSERT_TRUE(bytes == images[0] || bytes == images[1]) << "kill " << kill << ": " << bytes.size() << " bytes";
    test::TestRig loaded;
    loadSettings(loaded.ctx, kSettingsFileName);
    EXPECT_EQ(loaded.state.values().size(), 67u);
  }
  EXPECT_GT(midSave, 0) << "no kill landed inside a save";
}

}  // namespace
}  // namespace qz
