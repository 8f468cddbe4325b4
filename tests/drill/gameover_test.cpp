// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a prize game: winner line layout, win and loss by the elapsed time, the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "drill/gameover.h"
#include "drill/winner_line.h"
#include "state/settings_file.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::rowText;

// The text every board slot holds before any win; the tests compare whole slots with it, so an
// untouched slot must keep exactly these 15 characters.
const std::string kNoneYet = "NONE YET       ";

// Each expected line is 67 characters: the name padded to column 18, the category at 18, the
// problem count ending at column 32, the minutes at 42–43, the ranges from 47, and the time from
// 62. Only minutes and seconds of the time are kept, so "01:23:45" shows as "23:45".
TEST(WinnerLine, FieldsAtTheirColumns) {
  struct Case {
    const char* name;
    WinnerFields fields;
    const char* line;
  };
  const Case cases[] = {
      {"ANNA", {"ADDITION", 10, 5, 1, 12, 0, 9, "00:04:07"},
       "ANNA              ADDITION     10          5    1-12/ 0- 9    04:07"},
      {"ABCDEFGHIJKLMNO", {"DIVIDE  ", 999, 99, 99, 99, 99, 99, "01:23:45"},
       "ABCDEFGHIJKLMNO   DIVIDE      999         99   99-99/99-99    23:45"},
      {"               ", {"SUBTRACT", 1, 0, 0, 0, 0, 0, "00:00:00"},
       "                  SUBTRACT      1          0    0- 0/ 0- 0    00:00"},
      {"Jo Le          ", {"MULTIPLY", 100, 15, 5, 10, 2, 12, "00:14:59"},
       "Jo Le             MULTIPLY    100         15    5-10/ 2-12    14:59"},
  };
  for (const Case& c : cases) {
    std::string line = winnerLine(c.name, c.fields);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), kWinnerLineLength);
  }
}

// The problem count 1234 in its three-column field keeps "234", and 100 in the two-column minutes
// field keeps "00", so the columns after them do not shift.
TEST(WinnerLine, NumbersTooWideKeepTheirLastDigitsAndTheLineItsLength) {
  std::string line = winnerLine("A", {"ADDITION", 1234, 100, 0, 0, 0, 0, "00:01:00"});
  EXPECT_EQ(line.substr(30, 3), "234");
  EXPECT_EQ(line.substr(42, 2), "00");
  EXPECT_EQ(line.size(), kWinnerLineLength);
}

// A prize game's parameters and a five-line board in a scratch directory of its own.
struct GameOver : ::testing::Test {
  // Each test gets a scratch directory of its own, and kSettingsFileName is read by a relative
  // path. A win's saved file therefore starts from nothing in every test.
  test::TempWorkDir dir{"qz-gameover"};
  test::TestRig rig;
  ActivityParameters params;

  // All five slots start as kNoneYet so that any write shows. The parameters (10 problems, 5
  // minutes, ranges 1–12 and 0–9) are the numbers expected on the winner lines below.
  void SetUp() override {
    ProgramState& s = rig.state;
    s.setText("SV_MONO", "N");
    assignScheme(s, true);
    rig.con.modes().confirm = true;
    for (int i = 1; i <= 5; ++i) s.setText("SV_NAME" + std::to_string(i), kNoneYet);
    s.setNumber("SV_ADDPROB", 10);
    params = test::activityRanges(Operation::kAddition, 1, 12, 0, 9);
    params.prizeGame = true;
    params.category = "ADDITION";
    params.prize = "EXTRA HOUR OF TV    ";
    params.problems = 10;
    params.minutes = 5;
  }
  std::string board(int i) const { return rig.state.text("SV_NAME" + std::to_string(i)); }

  // Plays a win: the name is typed and ended with Enter.
  void win(const std::string& nowTime, const std::string& name) {
    // Keys are queued before judging, and finished() then checks that the game used every one of
    // them.
    rig.terminal.keys(name).key(keys::kEnter);
    judgePrizeGame(rig.ctx, params, nowTime);
    EXPECT_TRUE(rig.terminal.finished());
  }

  std::vector<SettingsRecord> savedRecords() const {
    std::ifstream in(fs::path(kSettingsFileName), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return decodeSettings(bytes.str());
  }

  // An absent record, or one that holds no text, gives "(missing)", so it can never match a real
  // board line.
  std::string saved(const std::string& name) const {
    for (const SettingsRecord& r : savedRecords())
      if (r.name == name && std::holds_alternative<std::string>(r.value)) return std::get<std::string>(r.value);
    return "(missing)";
  }
};

TEST_F(GameOver, WinWithinTheMinutesAndLossMessages) {
  struct Case {
    double tmin;
    const char* elapsed;
    bool won;
    const char* sorry;    // row 16 from column 35
    const char* message;  // row 17 from column 22 (loss)
  };
  // The limit is inclusive: 5 minutes against "00:05:00" wins. "00:06:30" loses by 6:30 − 5:00 = 1
  // minute 30 seconds, and the hours count too, since 01:00:20 against 59 minutes is 1:20. Under a
  // full minute, the SORRY spot holds five blanks.
  const Case cases[] = {
      {5, "00:04:59", true, "", ""},
      {5, "00:05:00", true, "", ""},
      {5, "00:05:01", false, "     ", "YOU LOST BY 1 SECONDS."},
      {5, "00:06:30", false, "SORRY", "YOU LOST BY 1 MINUTE AND 30 SECONDS."},
      {5, "00:07:00", false, "SORRY", "YOU LOST BY 2 MINUTES AND 0 SECONDS."},
      {59, "01:00:20", false, "SORRY", "YOU LOST BY 1 MINUTE AND 20 SECONDS."},
      {0, "00:00:00", true, "", ""},
      {0, "00:00:01", false, "     ", "YOU LOST BY 1 SECONDS."},
      {60, "01:00:00", true, "", ""},
      {10, "00:22:05", false, "SORRY", "YOU LOST BY 12 MINUTES AND 5 SECONDS."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.elapsed) + " against " + std::to_string(static_cast<int>(c.tmin)));
    // Resetting the file and the board for each case stops one case's win from showing in the next
    // case's loss checks.
    fs::remove(kSettingsFileName);
    for (int i = 1; i <= 5; ++i) rig.state.setText("SV_NAME" + std::to_string(i), kNoneYet);
    params.minutes = c.tmin;
    if (c.won) {
      win(c.elapsed, "KIM");
      EXPECT_EQ(board(1).substr(0, 4), "KIM ");
      EXPECT_EQ(board(1).substr(62), std::string(c.elapsed).substr(3));
      EXPECT_TRUE(fs::exists(kSettingsFileName));
    } else {
      rig.terminal.key(keys::kEsc);  // any key ends the pause, Esc included
      judgePrizeGame(rig.ctx, params, c.elapsed);
      EXPECT_TRUE(rig.terminal.finished());
      std::string message = c.message;
      EXPECT_EQ(rowText(rig.con, 16, 35, 39), c.sorry);
      // rowText's end column is inclusive, so the message spans from 22 to 21 + its length.
      EXPECT_EQ(rowText(rig.con, 17, 22, 21 + static_cast<int>(message.size())), message);
      EXPECT_EQ(rowText(rig.con, 19, 25, 49), "Press any key to continue");
      EXPECT_EQ(board(1), kNoneYet);
      EXPECT_FALSE(fs::exists(kSettingsFileName));
    }
  }
}

TEST_F(GameOver, WinScreenNameFieldAndSavedLine) {
  // The callback checks the win screen when the name field first asks for a key. Its 'A' comes
  // before the queued "NNA", which makes the name ANNA.
  rig.terminal.then([this] {
    EXPECT_EQ(rowText(rig.con, 15, 20, 22), "╔══");
    // The text here spans 30 columns: "YOU WIN A " followed by the 20-character prize.
    EXPECT_EQ(rowText(rig.con, 17, 25, 54), "YOU WIN A EXTRA HOUR OF TV    ");
    EXPECT_EQ(rowText(rig.con, 19, 25, 51), "ENTER NAME:                ");
    EXPECT_EQ(rowText(rig.con, 12, 11, 65), std::string(55, ' '));  // the problem window's inside
    return 'A';
  });
  win("00:04:07", "NNA");
  const std::string expected = "ANNA              ADDITION     10          5    1-12/ 0- 9    04:07";
  EXPECT_EQ(board(1), expected);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(board(i), kNoneYet);
  EXPECT_EQ(saved("SV_NAME1"), expected);
  EXPECT_EQ(saved("SV_NAME2"), kNoneYet);
  std::vector<std::string> names;
  for (const SettingsRecord& r : savedRecords()) names.push_back(r.name);
  // The saved file holds the seven settings in this order, with the untouched slots still
  // kNoneYet.
  EXPECT_EQ(names, (std::vector<std::string>{"SV_ADDPROB", "SV_MONO", "SV_NAME1", "SV_NAME2", "SV_NAME3",
                                             "SV_NAME4", "SV_NAME5"}));  // every setting, nothing else
}

TEST_F(GameOver, SixWinsPushTheOldestOffTheBoard) {
  // Each win takes slot 1 and moves the others down one. The sixth win pushes out ONE, the first.
  for (const char* name : {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX"}) win("00:01:00", name);
  const char* expected[] = {"SIX ", "FIVE", "FOUR", "THRE", "TWO "};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(board(i).substr(0, 4), expected[i - 1]);
    EXPECT_EQ(saved("SV_NAME" + std::to_string(i)), board(i));
  }
}

// Esc ends typing but still records the win, with an 18-column blank name and the time 03:00.
TEST_F(GameOver, EscInTheNameFieldStillEntersTheWinWithABlankName) {
  rig.terminal.keys("BOB").key(keys::kEsc);
  judgePrizeGame(rig.ctx, params, "00:03:00");
  EXPECT_EQ(board(1), "                  ADDITION     10          5    1-12/ 0- 9    03:00");
  EXPECT_EQ(board(2), kNoneYet);
  EXPECT_EQ(saved("SV_NAME1"), board(1));
}

TEST_F(GameOver, KeysTypedAheadDoNotReachTheNameField) {
  // Keys already waiting are thrown away before the name prompt, so only the Enter that follows
  // reaches it, and the name stays blank.
  rig.con.stuffKeys("XYZ;");
  rig.terminal.key(keys::kEnter);
  judgePrizeGame(rig.ctx, params, "00:03:00");
  EXPECT_EQ(board(1).substr(0, 15), std::string(15, ' '));
}

}  // namespace
}  // namespace qz
