// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the real program in one directory, each in its own pseudo-terminal: winners
// saved in turn and at the same moment all stay on the board, and no temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/answer_record.h"
#include "state/catalogue.h"
#include "state/game_history.h"
#include "state/program_state.h"
#include "state/settings_file.h"
#include "support/installed_settings.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A directory whose settings make an addition prize game of one problem.
class SharedDir {
 public:
  SharedDir() {
    ProgramState state = test::installedSettings();
    state.setNumber("SV_ADDPROB", 1);
    std::ofstream(path() / kSettingsFileName, std::ios::binary) << encodeSettings(state, kSavedSettingsPattern);
  }
  const fs::path& path() const { return scratch_.path(); }
  // The names on the saved board, newest first.
  std::vector<std::string> boardNames() const {
    ProgramState saved;
    applySettings(saved, decodeSettings(pty::readFileBytes(path() / kSettingsFileName)));
    std::vector<std::string> names;
    for (const char* line : kWinnersBoard) names.push_back(trimmed(saved.text(line).substr(0, 15)));
    return names;
  }
  // The names of the directory's files other than the settings and the two records.
  std::set<std::string> strayFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path()))
      if (const std::string name = entry.path().filename().string(); name != kSettingsFileName && name != kHistoryFileName &&
                                                                    name != kAnswersFileName)
        names.insert(name);
    return names;
  }

 private:
  static std::string trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }
  test::TempDir scratch_{"qz-e2e-two-copies"};
};

// Plays the prize game of one addition problem up to its name field.
testing::AssertionResult reachNameField(PtySession& session) {
  for (const char* key : {"a", "c", " "})
    if (auto sent = pty::sendKeys(session, key); !sent) return sent;
  std::istringstream problem(session.text(10, 28, 20));
  int a = -1, b = -1;
  std::string sign;
  problem >> a >> sign >> b;
  if (sign != "+") return session.failure("no addition problem");
  if (auto sent = pty::sendKeys(session, std::to_string(a + b)); !sent) return sent;
  if (auto sent = pty::sendKey(session, VTERM_KEY_ENTER); !sent) return sent;
  return pty::shows(session, 19, 25, "ENTER NAME: ");
}

// Back at the main screen after a save, with no failure shown on the way.
testing::AssertionResult backAtMainScreen(PtySession& session) {
  if (auto shown = pty::atMainScreen(session); !shown) return shown;
  if (session.output().find("Create error") != std::string::npos) return session.failure("a save failed");
  return testing::AssertionSuccess();
}

// Two copies, ANNA's and BEN's, started in one directory.
class EndToEndTwoCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty::atMainScreen(anna));
    ASSERT_TRUE(pty::atMainScreen(ben));
  }
  void TearDown() override {
    EXPECT_TRUE(pty::leaveProgram(anna));
    EXPECT_TRUE(pty::leaveProgram(ben));
  }
  SharedDir dir;
  PtySession anna{SessionOptions{.workDir = dir.path()}};
  PtySession ben{SessionOptions{.workDir = dir.path()}};
};

TEST_F(EndToEndTwoCopies, WinnersOfTwoCopiesPlayingInTurnAllStayOnTheBoard) {
  for (const char* round : {"1", "2"}) {
    for (PtySession* session : {&anna, &ben}) {
      ASSERT_TRUE(reachNameField(*session));
      ASSERT_TRUE(pty::sendKeys(*session, std::string(session == &anna ? "ANNA" : "BEN") + round));
      ASSERT_TRUE(pty::sendKey(*session, VTERM_KEY_ENTER));
      ASSERT_TRUE(backAtMainScreen(*session));
    }
  }
  EXPECT_EQ(dir.boardNames(), (std::vector<std::string>{"BEN2", "ANNA2", "BEN1", "ANNA1", "NONE YET"}));
  // The copy that saved last shows the board as saved, the other copy's winners included.
  EXPECT_EQ(ben.text(15, 5, 5), "BEN2 ") << ben.screenDump();
  EXPECT_EQ(ben.text(16, 5, 5), "ANNA2") << ben.screenDump();
  EXPECT_EQ(ben.text(17, 5, 5), "BEN1 ") << ben.screenDump();
  EXPECT_EQ(dir.strayFiles(), std::set<std::string>{});
}

TEST_F(EndToEndTwoCopies, TwoWinnersSavedAtTheSameMomentBothStayAndNoTemporaryFileIsLeft) {
  constexpr int kRounds = 20;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string annaName = "ANNA" + std::to_string(round), benName = "BEN" + std::to_string(round);
    ASSERT_TRUE(reachNameField(anna));
    ASSERT_TRUE(reachNameField(ben));
    ASSERT_TRUE(pty::sendKeys(anna, annaName));
    ASSERT_TRUE(pty::sendKeys(ben, benName));
    // Both saves start within the time of two writes to the terminals.
    anna.press(VTERM_KEY_ENTER);
    ben.press(VTERM_KEY_ENTER);
    ASSERT_TRUE(backAtMainScreen(anna));
    ASSERT_TRUE(backAtMainScreen(ben));
    const std::vector<std::string> board = dir.boardNames();
    EXPECT_EQ((std::set<std::string>{board[0], board[1]}), (std::set<std::string>{annaName, benName}));
    EXPECT_EQ(dir.strayFiles(), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace qz
