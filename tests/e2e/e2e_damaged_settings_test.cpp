// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a damaged settings file: a file cut short and a sparse file of 1 GB both
// start the program, and every prize game shows the first-run defaults of what the file does
// not hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/catalogue.h"
#include "state/program_state.h"
#include "state/settings_file.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

struct PrizeShown {
  const char* operationKey;
  const char* prize;
};

// Opens the prize game of each operation and checks its preamble; Esc leaves each.
void expectDefaultPrizeGames(PtySession& session) {
  for (const PrizeShown& shown : {PrizeShown{"a", "EXTRA HOUR OF TV    "}, PrizeShown{"b", "NEW DRESS FOR DOLL  "},
                                  PrizeShown{"c", "CHOCOLATE MILK SHAKE"}, PrizeShown{"d", "BANANA SPLIT        "}}) {
    SCOPED_TRACE(shown.operationKey);
    ASSERT_TRUE(pty::sendKeys(session, shown.operationKey));
    ASSERT_TRUE(pty::sendKeys(session, "c"));
    EXPECT_TRUE(pty::shows(session, 13, 45, shown.prize));
    EXPECT_TRUE(pty::shows(session, 15, 41, "5 "));
    EXPECT_TRUE(pty::shows(session, 17, 42, "100"));
    ASSERT_TRUE(pty::sendKeys(session, " "));
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
    ASSERT_TRUE(pty::atMainScreen(session));
  }
  EXPECT_TRUE(pty::shows(session, 15, 5, "NONE YET       "));
  EXPECT_TRUE(pty::shows(session, 19, 5, "NONE YET       "));
}

// The records of the display and printer answers alone: what a file cut after them holds.
std::string answersOnly() {
  ProgramState answers;
  answers.setText("SV_MONO", "N");
  answers.setText("SV_PRINT", "N");
  return encodeSettings(answers, "SV*");
}

TEST(EndToEndDamagedSettings, AFileCutShortGivesTheDefaultsOfEveryPrizeGame) {
  test::TempDir dir("qz-e2e-cut-settings");
  std::ofstream(dir.path() / kSettingsFileName, std::ios::binary) << answersOnly().substr(0, 50);
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  expectDefaultPrizeGames(session);
  ASSERT_TRUE(pty::leaveProgram(session));
}

TEST(EndToEndDamagedSettings, ASparseFileOfAGigabyteIsTakenAsDamaged) {
  test::TempDir dir("qz-e2e-huge-settings");
  std::ofstream(dir.path() / kSettingsFileName, std::ios::binary) << answersOnly();
  fs::resize_file(dir.path() / kSettingsFileName, std::uintmax_t{1} << 30);
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  expectDefaultPrizeGames(session);
  ASSERT_TRUE(pty::leaveProgram(session));
  EXPECT_EQ(fs::file_size(dir.path() / kSettingsFileName), std::uintmax_t{1} << 30);  // no save, no change
}

}  // namespace
}  // namespace qz
