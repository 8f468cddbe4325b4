// SPDX-License-Identifier: GPL-3.0-or-later
// The drill game on the scripted console with the fake clock: preamble, status refresh,
// judging, attempts, the revealed answer, Esc and the hand-over to the game result.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/colour.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "drill/game.h"
#include "drill/operands.h"
#include "state/answer_record.h"
#include "state/game_history.h"
#include "state/settings_file.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::rowText;

// The line every SV_NAME slot holds before any winner. A prize game that ends without a win leaves
// SV_NAME1 equal to it.
const std::string kNoneYet = "NONE YET       ";

// Each test gets a fresh working directory and rig. SetUp fills the five SV_NAME slots with
// kNoneYet and sets a practice game of addition with both numbers 1..9 as the default activity.
struct Drill : ::testing::Test {
  test::TempWorkDir dir{"qz-game"};  // a won game's SYS.CFG goes nowhere else
  test::TestRig rig;
  ActivityParameters params;
  double started = 0;  // the clock when the preamble's key was pressed

  void SetUp() override {
    rig.state.setText("SV_MONO", "N");
    assignScheme(rig.state, true);
    rig.con.modes().confirm = true;
    for (int i = 1; i <= 5; ++i) rig.state.setText("SV_NAME" + std::to_string(i), kNoneYet);
    activity(2, 1, "+", 1, 9, 1, 9);
  }
  // echoice 3 makes a prize game and any other value practice. operationOf turns choice into the
  // operation, and the sign is the text the problem is shown with, which solution() reads back.
  void activity(int echoice, int choice, const std::string& sign, int aFrom, int aTo, int bFrom, int bTo) {
    rig.state.setNumber("ECHOICE", echoice);
    params = test::activityRanges(operationOf(choice), aFrom, aTo, bFrom, bTo);
    params.sign = sign;
    params.prizeGame = echoice == 3;
  }

  // A prize game of addition.
  void prize(int tprob, int tmin) {
    activity(3, 1, "+", 1, 9, 1, 9);
    params.problems = tprob;
    params.minutes = tmin;
    params.prize = "EXTRA HOUR OF TV    ";
    params.category = "ADDITION";
  }

  // The preamble's key, which starts the clock; returned by a script step.
  int startClock(int key = ' ') {
    // Keeps the fake clock at the key as the game's start, so at() can count elapsed seconds from
    // the moment the game began.
    started = rig.clock.now;
    return key;
  }
  void begin() {
    // Queues the preamble's key as the next script step; prize games wait for it before the first
    // problem.
    rig.terminal.then([this] { return startClock(); });
  }

  // Moves the fake clock to this many seconds after the start of the game.
  void at(double elapsed) { rig.clock.now = std::fmod(started + elapsed, 86400.0); }

  // The problem as shown at row 10 from column 28, up to its "=".
  std::string problem() const {
    // Cuts the row after its "=", dropping the answer field. With no "=", npos + 1 wraps to 0 and
    // the result is empty, which solution() reports as a failure.
    std::string row = rowText(rig.con, 10, 28, 60);
    return row.substr(0, row.find('=') + 1);
  }

  // The expected answer of the problem on the screen.
  double solution() const {
    // Reads "a sign b" from the problem row. The division sign is matched as the text the screen
    // row gives for it.
    std::istringstream in(problem());
    double a = 0, b = 0;
    std::string sign;
    in >> a >> sign >> b;
    if (sign == "+") return a + b;
    if (sign == "-") return a - b;
    if (sign == "x") return a * b;
    if (sign == "÷") return a / b;
    ADD_FAILURE() << "no problem on the screen: " << problem();
    return 0;
  }

  // Types the text into the waiting field and ends it with Enter; returned by a script step.
  int type(const std::string& text) {
    // An empty text is just Enter. Otherwise the first character is this step's key, and the rest
    // plus ';' (read by stuffKeys as Enter) is queued behind it. For example, type("12") gives '1'
    // now, then '2' and Enter.
    if (text.empty()) return keys::kEnter;
    rig.con.stuffKeys(text.substr(1) + ";");
    return static_cast<unsigned char>(text[0]);
  }
  // typeRight types the solution, and typeWrong types one more than it, which can never be right.
  int typeRight() { return type(numberText(solution())); }
  int typeWrong() { return type(numberText(solution() + 1)); }

  // Counts the cells from column 35 that hold the bar's fill character, stopping at the first
  // other cell or after 45.
  int barCells(int row) const {
    int cells = 0;
    while (cells < 45 && rig.con.cell(row, 35 + cells).ch == 0xFF) ++cells;
    return cells;
  }
  // The gauge's arrow cell at row 7, column 37, which shows "↑", "=" or "↓".
  std::string arrow() const { return rowText(rig.con, 7, 37, 37); }
  // Joins the time box's problem-number line at row 2 and its elapsed-time line at row 4 with "|".
  std::string timeBox() const { return rowText(rig.con, 2, 3, 15) + "|" + rowText(rig.con, 4, 3, 13); }
  std::uint8_t attr(int row, int col) const { return rig.con.cell(row, col).attr; }
};

// Checks the prize preamble's text, colours and frame. Its key, even Esc, starts the game, and the
// clock shows 00:00 although 100 seconds passed before the key.
TEST_F(Drill, PreambleShowsThePrizeAndTheConditionsAndItsKeyStartsTheClock) {
  prize(10, 5);
  params.aTo = 12;
  params.bFrom = 10;
  params.bTo = 99;
  rig.terminal.then([this] {
    EXPECT_EQ(rowText(rig.con, 13, 12, 64), "PRIZE YOU WILL BE COMPETING FOR: EXTRA HOUR OF TV    ");
    EXPECT_EQ(rowText(rig.con, 15, 12, 42), "NUMBER OF MINUTES TO FINISH: 5 ");
    EXPECT_EQ(rowText(rig.con, 17, 12, 44), "NUMBER OF PROBLEMS TO ANSWER: 10 ");
    EXPECT_EQ(rowText(rig.con, 19, 12, 58), "NUMBER RANGE:    FIRST: 1 -12    SECOND: 10-99 ");
    EXPECT_EQ(attr(19, 12), colourPairAttribute("W+/BG"));
    EXPECT_EQ(attr(19, 36), colourPairAttribute("GR+/BG"));
    EXPECT_EQ(attr(13, 45), colourPairAttribute("GR+/BG"));
    EXPECT_EQ(rowText(rig.con, 12, 10, 11), "┌─");
    EXPECT_EQ(rowText(rig.con, 22, 28, 51), "│ Press any key to begin");
    EXPECT_EQ(attr(22, 30), colourPairAttribute("W+/G"));
    rig.clock.now += 100;                 // the clock starts at the key, not before
    return startClock(keys::kEsc);        // any key, Esc included, starts the game
  });
  rig.terminal.then([this] {
    EXPECT_EQ(timeBox(), "PROBLEM #: 1 |TIME: 00:00");
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
}

// Each step checks the status of one refresh, then moves the clock to the next refresh's time and
// answers. With 5 minutes the time bar is elapsed/300 x 40 cells, rounded down: 7 s gives 0, 8 s
// gives 1, 60 s gives 8 and 299 s gives 39. The problem bar is answered/40 x 40. The arrow is ↑
// while the problem bar leads, = when the two are equal and ↓ when the time bar leads. The alarm's
// three tones come once, at 300 seconds.
TEST_F(Drill, StatusRefreshGrowsTheBarsSoundsTheAlarmOnceAndPointsTheArrow) {
  prize(40, 5);
  begin();
  struct Refresh {
    double elapsed;
    const char* box;
    int timeCells, problemCells;
    const char* arrow;
    std::size_t tones;
    bool right;  // the answer given at this attempt
  };
  const std::vector<Refresh> refreshes = {
      {0, "PROBLEM #: 1 |TIME: 00:00", 0, 0, "=", 0, true},
      {7, "PROBLEM #: 2 |TIME: 00:07", 0, 1, "↑", 0, true},
      {8, "PROBLEM #: 3 |TIME: 00:08", 1, 2, "↑", 0, true},
      {23, "PROBLEM #: 4 |TIME: 00:23", 3, 3, "=", 0, true},
      {60, "PROBLEM #: 5 |TIME: 01:00", 8, 4, "↓", 0, false},
      {120, "PROBLEM #: 5 |TIME: 02:00", 16, 4, "↓", 0, true},
      {299, "PROBLEM #: 6 |TIME: 04:59", 39, 5, "↓", 0, true},
      {300, "PROBLEM #: 7 |TIME: 05:00", 40, 6, "↓", 3, true},
      {400, "PROBLEM #: 8 |TIME: 06:40", 40, 7, "↓", 3, false},
      // Past the hour only mm:ss count; the bar is drawn over, so the 40 cells stay on screen.
      {3605, "PROBLEM #: 8 |TIME: 00:05", 40, 7, "↑", 3, true},
  };
  // refreshes is captured by reference because every step runs inside playDrillGame below, while
  // the vector is still alive.
  for (std::size_t i = 0; i < refreshes.size(); ++i) {
    rig.terminal.then([this, &refreshes, i] {
      const Refresh& r = refreshes[i];
      SCOPED_TRACE(r.box);
      EXPECT_EQ(timeBox(), r.box);
      EXPECT_EQ(barCells(2), r.timeCells);
      EXPECT_EQ(barCells(3), r.problemCells);
      EXPECT_EQ(arrow(), r.arrow);
      EXPECT_EQ(rig.speaker.tones.size(), r.tones);
      // The last refresh sets no new time; the step after the loop only checks the frame and
      // colours, then leaves with Esc.
      if (i + 1 < refreshes.size()) at(refreshes[i + 1].elapsed);
      return r.right ? typeRight() : typeWrong();
    });
  }
  rig.terminal.then([this] {
    EXPECT_EQ(rowText(rig.con, 2, 29, 33), "TIME:");
    EXPECT_EQ(rowText(rig.con, 3, 25, 33), "PROBLEMS:");
    EXPECT_EQ(attr(2, 35), colourPairAttribute("W+/G"));
    EXPECT_EQ(attr(3, 35), colourPairAttribute("W+/GR"));
    EXPECT_EQ(attr(7, 37), colourPairAttribute("GR+/BG"));
    EXPECT_EQ(attr(2, 3), colourPairAttribute("GR+/RB"));
    EXPECT_EQ(rowText(rig.con, 1, 1, 3), "┌──");
    EXPECT_EQ(rowText(rig.con, 6, 36, 38), "╔═╗");
    EXPECT_EQ(rowText(rig.con, 8, 35, 39), "═╩═╩═");
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  // Three tones in all: the alarm sounded once, though refreshes at 400 and 3605 seconds followed
  // the one at 300.
  ASSERT_EQ(rig.speaker.tones.size(), 3u);
  const double tick = kTickSeconds;
  EXPECT_EQ(rig.speaker.tones[0].hertz, 200);
  EXPECT_DOUBLE_EQ(rig.speaker.tones[0].seconds, 2 * tick);
  EXPECT_EQ(rig.speaker.tones[1].hertz, 500);
  EXPECT_DOUBLE_EQ(rig.speaker.tones[1].seconds, 3 * tick);
  EXPECT_EQ(rig.speaker.tones[2].hertz, 200);
  EXPECT_DOUBLE_EQ(rig.speaker.tones[2].seconds, 2 * tick);
}

// The game starts at 23:58:30 and the answer comes 150 seconds later, past midnight. Elapsed is
// 02:30, so against 2 minutes the game is lost by 30 seconds and the board keeps its empty first
// slot.
TEST_F(Drill, ElapsedTimeIsMeasuredAcrossMidnight) {
  prize(1, 2);
  rig.clock.setTime(23, 58, 30);
  begin();
  rig.terminal.then([this] {
    at(150);
    return typeRight();
  });
  rig.terminal.then([this] {  // the result's pause: 02:30 against 2 minutes
    EXPECT_EQ(timeBox(), "PROBLEM #: 2 |TIME: 02:30");
    EXPECT_EQ(rowText(rig.con, 17, 22, 44), "YOU LOST BY 30 SECONDS.");
    return ' ';
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.text("SV_NAME1"), kNoneYet);
}

// With zero minutes the alarm sounds at the first refresh and never again. The time bar stays
// empty, while one of 5 problems fills 40/5 = 8 cells, so the arrow points up.
TEST_F(Drill, NoMinutesSoundsTheAlarmAtTheFirstRefreshAndKeepsTheTimeBarEmpty) {
  prize(5, 0);
  begin();
  rig.terminal.then([this] {
    EXPECT_EQ(rig.speaker.tones.size(), 3u);
    at(30);
    return typeRight();
  });
  rig.terminal.then([this] {
    EXPECT_EQ(barCells(2), 0);
    EXPECT_EQ(barCells(3), 8);
    EXPECT_EQ(arrow(), "↑");
    EXPECT_EQ(rig.speaker.tones.size(), 3u);
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
}

// With zero problems the game is won at the first refresh. The name is asked at once, and the
// winner's line goes to the top of the board and into the settings file.
TEST_F(Drill, NoProblemsEndsTheGameAtTheFirstRefresh) {
  prize(0, 5);
  begin();
  rig.terminal.then([this] {  // the first wait is already the winner's name
    EXPECT_EQ(rowText(rig.con, 19, 25, 36), "ENTER NAME: ");
    EXPECT_EQ(timeBox(), "PROBLEM #: 1 |TIME: 00:00");
    EXPECT_EQ(barCells(3), 0);
    return type("ZOE");
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.text("SV_NAME1"), "ZOE               ADDITION      0          5    1- 9/ 1- 9    00:00");
  EXPECT_TRUE(fs::exists(kSettingsFileName));
}

// Limits read from a file may be negative or tiny. After 60 seconds and one right answer, -5
// minutes and -2 problems give empty bars. 1e-12 minutes and 0.001 problems give full bars of 40
// cells rather than running past the gauge.
TEST_F(Drill, LimitsOutOfRangeFromAFileKeepTheBarsWithinTheGauge) {
  struct Case {
    double tmin, tprob;
    int timeCells, problemCells;
  };
  for (Case c : {Case{-5, -2, 0, 0}, Case{1e-12, 0.001, 40, 40}}) {
    // prize(0, 0) only sets up the game; the case's limits replace both values before it is
    // played.
    prize(0, 0);
    params.minutes = c.tmin;
    params.problems = c.tprob;
    begin();
    rig.terminal.then([this] {
      at(60);
      return typeRight();
    });
    rig.terminal.then([this, c] {
      EXPECT_EQ(barCells(2), c.timeCells);
      EXPECT_EQ(barCells(3), c.problemCells);
      return keys::kEsc;
    });
    // Cleared so that the previous case's bars are not counted in this one.
    rig.con.clearScreen();
    playDrillGame(rig.ctx, params);
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// Three right answers, at 20, 40 and 60 seconds, finish the prize game. The status is refreshed to
// problem 4 with a full problem bar before the win message. MAX's line, with 3 problems, 5 minutes
// and 01:00, takes the top slot, and the second slot stays empty.
TEST_F(Drill, ResultFollowsTheRefreshAfterTheLastRightAnswer) {
  prize(3, 5);
  begin();
  for (int i = 1; i <= 3; ++i)
    rig.terminal.then([this, i] {
      at(20 * i);
      return typeRight();
    });
  rig.terminal.then([this] {
    EXPECT_EQ(timeBox(), "PROBLEM #: 4 |TIME: 01:00");
    EXPECT_EQ(barCells(3), 40);
    EXPECT_EQ(rowText(rig.con, 17, 25, 54), "YOU WIN A EXTRA HOUR OF TV    ");
    return type("MAX");
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.text("SV_NAME1"), "MAX               ADDITION      3          5    1- 9/ 1- 9    01:00");
  EXPECT_EQ(rig.state.text("SV_NAME2"), kNoneYet);
}

TEST_F(Drill, PrizeProblemIsRepeatedUntilAnsweredRightAndNeverRevealed) {
  prize(1, 5);
  begin();
  // Shared, because each step lambda is copied into the script and the later steps must see the
  // problem the first step recorded.
  auto first = std::make_shared<std::string>();
  rig.terminal.then([this, first] {
    *first = problem();
    return typeWrong();
  });
  // Four more wrong answers, then a right one. The problem and its number stay the same, and row
  // 17 never shows a revealed answer.
  for (int i = 0; i < 5; ++i)
    rig.terminal.then([this, first, i] {
      EXPECT_EQ(problem(), *first);
      EXPECT_EQ(timeBox().substr(0, 12), "PROBLEM #: 1");
      EXPECT_EQ(rowText(rig.con, 17, 28, 34), "       ");
      return i < 4 ? typeWrong() : typeRight();
    });
  // The right answer wins this one-problem game, so the next wait is for the winner's name.
  rig.terminal.then([this] { return type("AL"); });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
}

// In practice there is no gauge or time box. Wrong twice, then right, shows "n IS WRONG" in red
// and then "THAT'S RIGHT" in green. Three wrong answers reveal the answer in a window that Esc
// only closes, restoring the screen taken before the third wrong answer. A second Esc ends the
// game without a tone.
TEST_F(Drill, UnlimitedGameGivesThreeAttemptsThenRevealsAndRestoresTheScreen) {
  activity(2, 3, "x", 2, 9, 2, 9);
  std::string first;
  CellGrid before;
  double expected = 0;
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 6, 36, 38), "   ");  // no gauge box and no time box
    EXPECT_EQ(rowText(rig.con, 23, 67, 77), "<F1>  -HELP");
    first = problem();
    return typeWrong();
  });
  rig.terminal.then([&] {
    EXPECT_EQ(problem(), first);
    std::string wrong = numberText(solution() + 1) + " IS WRONG";
    EXPECT_EQ(rowText(rig.con, 13, 50, 49 + static_cast<int>(wrong.size())), wrong);
    EXPECT_EQ(attr(13, 50), colourPairAttribute("W+/R"));
    return typeWrong();
  });
  rig.terminal.then([&] {
    EXPECT_EQ(problem(), first);
    return typeRight();
  });
  rig.terminal.then([&] {  // the next problem, under the praise of the last
    EXPECT_EQ(rowText(rig.con, 13, 20, 31), "THAT'S RIGHT");
    EXPECT_EQ(attr(13, 20), colourPairAttribute("W+/G"));
    EXPECT_EQ(rowText(rig.con, 13, 50, 58), "         ");
    return typeWrong();
  });
  rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.then([&] {
    // The screen just before the third wrong answer, compared with the screen once the reveal
    // window is closed.
    before = rig.con.grid();
    expected = solution();
    return typeWrong();
  });
  rig.terminal.then([&] {
    std::string shown = "CORRECT ANSWER IS: " + numberText(expected);
    EXPECT_EQ(rowText(rig.con, 17, 28, 27 + static_cast<int>(shown.size())), shown);
    EXPECT_EQ(rowText(rig.con, 19, 28, 52), "Press any key to continue");
    EXPECT_EQ(attr(17, 28), colourPairAttribute("W+/RB"));
    EXPECT_EQ(rowText(rig.con, 24, 67, 77), "<Esc> -EXIT");
    EXPECT_EQ(rowText(rig.con, 23, 67, 77), "           ");
    EXPECT_EQ(rowText(rig.con, 13, 48, 63), std::string(16, ' '));  // the wrong answer's window is gone
    return keys::kEsc;  // only closes the window
  });
  rig.terminal.then([&] {
    // Rows 10 and 12 to 15 are left out of the comparison; every other row must come back cell for
    // cell.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24})
      for (int col = 0; col < kCols; ++col)
        EXPECT_EQ(rig.con.cell(row, col), before.at(row, col)) << row << "," << col;
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_TRUE(rig.speaker.tones.empty());
}

// Each case is a one-problem practice of a op b with the typed text. The text is read as a number:
// leading spaces and zeros and trailing letters are ignored, and "1 2" reads as 1. Letters alone
// or an empty field read as 0, which is right for 0+0, 5-5, 0x7 and 0 divided by 4.
TEST_F(Drill, AnswersAreReadAsNumbers) {
  struct Case {
    int choice;
    const char* sign;
    int a, b;
    const char* typed;
    const char* verdict;
  };
  const Case cases[] = {
      {1, "+", 5, 7, "12", "THAT'S RIGHT"},  {1, "+", 5, 7, " 12", "THAT'S RIGHT"},
      {1, "+", 5, 7, "12a", "THAT'S RIGHT"}, {1, "+", 5, 7, "012", "THAT'S RIGHT"},
      {1, "+", 5, 7, "", "0 IS WRONG"},      {1, "+", 5, 7, "1 2", "1 IS WRONG"},
      {1, "+", 5, 7, "abc", "0 IS WRONG"},   {1, "+", 5, 7, "-12", "-12 IS WRONG"},
      {1, "+", 5, 7, "1.5", "1.5 IS WRONG"}, {1, "+", 0, 0, "", "THAT'S RIGHT"},
      {2, "-", 5, 5, "", "THAT'S RIGHT"},    {3, "x", 0, 7, "", "THAT'S RIGHT"},
      {4, "\xF6", 0, 4, "", "THAT'S RIGHT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\" for " + std::to_string(c.a) + c.sign + std::to_string(c.b));
    activity(2, c.choice, c.sign, c.a, c.a, c.b, c.b);
    // c is captured by reference, which holds because cases outlives the game that runs the steps.
    rig.terminal.then([this, &c] { return type(c.typed); });
    rig.terminal.then([this, &c] {
      std::string verdict = c.verdict;
      // Praise is drawn from column 20 and a wrong verdict from column 50, so the expected text is
      // read at that column.
      int col = verdict == "THAT'S RIGHT" ? 20 : 50;
      EXPECT_EQ(rowText(rig.con, 13, col, col - 1 + static_cast<int>(verdict.size())), verdict);
      return keys::kEsc;
    });
    // Cleared so that the previous case's verdict cannot satisfy this one.
    rig.con.clearScreen();
    playDrillGame(rig.ctx, params);
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// A quotient of 2 with divisor 7 shows the dividend 14 first. The field starts two cells after
// "=", at column 38 in the enhanced colour. The queued '2' then Enter answers right.
TEST_F(Drill, DivisionShowsTheDividendFirstAndTheAnswerFieldAfterTwoBlanks) {
  activity(2, 4, "\xF6", 2, 2, 7, 7);
  rig.terminal.key('2');
  rig.terminal.then([this] {
    EXPECT_EQ(rowText(rig.con, 10, 28, 42), "14 ÷ 7 =  2    ");
    EXPECT_EQ(attr(10, 38), rig.con.colours().enhanced);
    return keys::kEnter;
  });
  rig.terminal.then([this] {
    EXPECT_EQ(rowText(rig.con, 13, 20, 31), "THAT'S RIGHT");
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
}

// After one right and one wrong answer, Esc ends the prize game. There is no result, the board is
// unchanged, no settings file is written, and the console colour is put back.
TEST_F(Drill, EscInAPrizeGameEndsItWithoutAResult) {
  prize(2, 5);
  begin();
  rig.terminal.then([this] { return typeRight(); });
  rig.terminal.then([this] { return type("77"); });  // wrong; Esc comes at the next attempt
  rig.terminal.key(keys::kEsc);
  // Taken before the game, which must restore it at the end.
  std::string colourBefore = rig.con.colour();
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.text("SV_NAME1"), kNoneYet);
  EXPECT_FALSE(fs::exists(kSettingsFileName));
  EXPECT_EQ(rig.con.colour(), colourBefore);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Four games in a row, each ended another way, leave one line each below a single header.
TEST_F(Drill, EveryEndingOfAGameAddsItsLineToTheRecord) {
  // Practice: right, wrong then right, three wrong and revealed, Esc 95 seconds after the start.
  rig.clock.setTime(9, 30, 0);
  rig.terminal.then([this] { return typeRight(); });
  rig.terminal.then([this] { return typeWrong(); });
  rig.terminal.then([this] { return typeRight(); });
  // Three wrong answers reveal the answer. The queued space closes the window, and Esc is given 95
  // seconds after the start.
  for (int i = 0; i < 3; ++i) rig.terminal.then([this] { return typeWrong(); });
  rig.terminal.key(' ');
  rig.terminal.after(95, keys::kEsc);
  playDrillGame(rig.ctx, params);

  // Prize, won across midnight with a name that needs quoting.
  prize(2, 5);
  rig.clock.setTime(23, 59, 0);
  begin();
  rig.terminal.then([this] { return typeWrong(); });
  rig.terminal.then([this] { return typeRight(); });
  // 130 seconds from 23:59:00 crosses midnight; the record keeps the full 130 seconds.
  rig.terminal.then([this] {
    at(130);
    return typeRight();
  });
  rig.terminal.then([this] { return type("Jo \"J\", O'Neil"); });
  playDrillGame(rig.ctx, params);

  // Prize, lost: no minutes allowed and three seconds taken.
  prize(1, 0);
  rig.clock.setTime(10, 0, 0);
  // Changes the fake clock's day field, which the third and fourth records' start times carry.
  rig.clock.day.day = 4;
  begin();
  rig.terminal.then([this] {
    at(3);
    return typeRight();
  });
  // The lost prize game waits for a key after its result, and the queued space gives it.
  rig.terminal.key(' ');
  playDrillGame(rig.ctx, params);

  // Prize, left with Esc after one problem.
  prize(3, 5);
  begin();
  rig.terminal.then([this] { return typeRight(); });
  rig.terminal.then([this] {
    // This game began when the last one ended, 3 seconds after 10:00:00, as its record's start
    // shows. Esc comes 40 seconds in, after one right answer.
    at(40);
    return keys::kEsc;
  });
  playDrillGame(rig.ctx, params);
  ASSERT_TRUE(rig.terminal.finished());

  const std::string bytes = fileBytes(dir.path() / "HISTORY.CSV");
  // rfind at position 0 checks that the file starts with the header, written once however many
  // games were appended.
  EXPECT_EQ(bytes.rfind(historyHeader(), 0), 0u);
  // Quotes inside the name are doubled in the file, and decodeHistory gives the name back as
  // typed.
  EXPECT_NE(bytes.find("Jo \"\"J\"\", O'Neil"), std::string::npos) << bytes;
  const GameHistory history = decodeHistory(bytes);
  EXPECT_EQ(history.damaged, 0);
  EXPECT_FALSE(history.lastLineCut);
  // In the practice record, answered counts the revealed problem too: 1 + 1 + 1 = 3 problems.
  // Wrong is 1 + 3 = 4, and only the first problem was right at the first try.
  const std::vector<GameRecord> expected = {
      {.started = {2026, 3, 2, 9, 30, 0}, .operation = 1, .mode = GameMode::kPractice,
       .aFrom = 1, .aTo = 9, .bFrom = 1, .bTo = 9,
       .answered = 3, .firstTry = 1, .wrong = 4, .revealed = 1, .seconds = 95,
       .result = GameResult::kEsc, .winner = ""},
      {.started = {2026, 3, 2, 23, 59, 0}, .operation = 1, .mode = GameMode::kPrize,
       .aFrom = 1, .aTo = 9, .bFrom = 1, .bTo = 9,
       .answered = 2, .firstTry = 1, .wrong = 1, .revealed = 0, .seconds = 130,
       .result = GameResult::kWon, .winner = "Jo \"J\", O'Neil"},
      {.started = {2026, 3, 4, 10, 0, 0}, .operation = 1, .mode = GameMode::kPrize,
       .aFrom = 1, .aTo = 9, .bFrom = 1, .bTo = 9,
       .answered = 1, .firstTry = 1, .wrong = 0, .revealed = 0, .seconds = 3,
       .result = GameResult::kLost, .winner = ""},
      {.started = {2026, 3, 4, 10, 0, 3}, .operation = 1, .mode = GameMode::kPrize,
       .aFrom = 1, .aTo = 9, .bFrom = 1, .bTo = 9,
       .answered = 1, .firstTry = 1, .wrong = 0, .revealed = 0, .seconds = 40,
       .result = GameResult::kEsc, .winner = ""},
  };
  EXPECT_EQ(history.games, expected) << bytes;
}

// A prize problem answered wrong four times, then right: five answer lines, wrong ones never
// "revealed", each timed from the problem shown or the last wrong answer by the game's clock.
TEST_F(Drill, EveryPrizeAnswerIsTimedAndNoneIsRevealed) {
  // Each attempt is timed from the problem's showing or the last wrong answer. The steps are 1.25
  // s apart, and the fifth comes 1.75 s after the fourth, so the records hold 1250 ms four times
  // and 1750 once.
  prize(1, 5);
  rig.clock.setTime(16, 0, 0);
  begin();
  // Shared, so that every copied step lambda appends to the same list and sets the same sum.
  auto typed = std::make_shared<std::vector<std::string>>();
  auto sum = std::make_shared<double>();
  for (int i = 0; i < 5; ++i)
    rig.terminal.then([this, i, typed, sum] {
      at(1.25 * (i + 1) + (i == 4 ? 0.5 : 0));  // the right answer takes 1.75 s
      *sum = solution();
      typed->push_back(numberText(i < 4 ? *sum + 1 : *sum));
      return i < 4 ? typeWrong() : typeRight();
    });
  rig.terminal.then([this] { return type("AL"); });
  playDrillGame(rig.ctx, params);
  ASSERT_TRUE(rig.terminal.finished());

  const GameHistory history = decodeHistory(fileBytes(dir.path() / "HISTORY.CSV"));
  ASSERT_EQ(history.games.size(), 1u);
  AnswerReader reader;
  std::vector<AnswerRecord> answers;
  // feed calls the callback once for each complete answer record, in file order.
  reader.feed(fileBytes(dir.path() / "ANSWERS.CSV"), [&](const AnswerRecord& a) { answers.push_back(a); });
  EXPECT_EQ(reader.damaged(), 0);
  ASSERT_EQ(answers.size(), 5u);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    const AnswerRecord& a = answers[i];
    EXPECT_EQ(a.started, history.games[0].started);
    // For addition, first + second is the answer, and problem 1 carries the same operation as the
    // game.
    EXPECT_EQ(std::make_tuple(a.problem, a.operation, a.first + a.second, a.answer), std::make_tuple(1L, 1, *sum, *sum));
    EXPECT_EQ(a.typed, (*typed)[i]);
    EXPECT_EQ(a.attempt, static_cast<long>(i + 1));
    EXPECT_EQ(a.verdict, i < 4 ? Verdict::kWrong : Verdict::kRight);
    EXPECT_EQ(a.milliseconds, i < 4 ? 1250 : 1750);
  }
}

// The game goes on as ever where the record cannot be written: a directory has its name.
TEST_F(Drill, GameEndsAsEverWhenTheRecordCannotBeWritten) {
  // Directories under both cases of the record's name stand where the record file would go.
  fs::create_directory(dir.path() / "history.csv");
  fs::create_directory(dir.path() / "HISTORY.CSV");
  rig.terminal.then([this] { return typeRight(); });
  rig.terminal.key(keys::kEsc);
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_TRUE(fs::is_directory(dir.path() / "HISTORY.CSV"));  // and no alert asked for a key
}

// The switch file of tricky facts in the game's directory, or none.
void switchFile(const fs::path& dir, const char* bytes) {
  // Any old switch file is removed first. A null `bytes` leaves none, and "" leaves an empty file.
  fs::remove(dir / "TRICKY.TXT");
  if (bytes) std::ofstream(dir / "TRICKY.TXT", std::ios::binary) << bytes;
}

// The two numbers of the problem on the screen.
std::pair<double, double> shownNumbers(const std::string& problem) {
  // Reads the first number, the sign and the second number from a problem such as "14 ÷ 7 =".
  std::istringstream in(problem);
  double a = 0, b = 0;
  std::string sign;
  in >> a >> sign >> b;
  return {a, b};
}

// With the switch off, missing, or holding anything but "on", practice draws the problems
// the clock gives, one by one, as the blind draw does; nothing is shown at its end.
TEST_F(Drill, SwitchedOffPracticeDrawsTheProblemsOfTheClockAsEver) {
  struct Case {
    int choice;
    const char* sign;
    int aFrom, aTo, bFrom, bTo;
    const char* file;
  };
  // The cases cover no file, "off\n", "OFF", "maybe on" and an empty file, each with other ranges
  // and operations.
  for (const Case& c : {Case{1, "+", 0, 12, 0, 12, nullptr}, Case{2, "-", 1, 5, 3, 9, "off\n"},
                        Case{3, "x", 2, 9, 2, 9, "OFF"}, Case{4, "\xF6", 0, 12, 0, 3, nullptr},
                        Case{4, "\xF6", 1, 99, 1, 99, "maybe on"}, Case{2, "-", 0, 99, 0, 9, ""}}) {
    SCOPED_TRACE(std::string(c.sign) + " " + std::to_string(c.aFrom) + "-" + std::to_string(c.aTo));
    switchFile(dir.path(), c.file);
    activity(2, c.choice, c.sign, c.aFrom, c.aTo, c.bFrom, c.bTo);
    std::vector<std::pair<double, double>> drawn, shown;
    // The draw at a given second on the fake clock. Each shown problem must equal it, the first at
    // 37000.25 and each later one 7.31 s after the one before.
    const auto drawAt = [&](double seconds) {
      rig.clock.now = seconds;
      const Operands o = drawOperands(rig.con, params);
      rig.clock.now = seconds;  // a redrawn zero divisor moved it on
      drawn.emplace_back(o.first, o.second);
    };
    // The game starts with the clock left here, so its first problem must be this draw.
    drawAt(37000.25);
    for (int n = 1; n <= 15; ++n)
      rig.terminal.then([&, n] {
        shown.push_back(shownNumbers(problem()));
        // The fifteenth problem is only recorded. Esc ends practice, and with the switch off no
        // summary follows.
        if (n == 15) return static_cast<int>(keys::kEsc);
        drawAt(37000.25 + 7.31 * n);
        return typeRight();
      });
    playDrillGame(rig.ctx, params);
    ASSERT_TRUE(rig.terminal.finished());
    EXPECT_EQ(shown, drawn);
    EXPECT_NE(rowText(rig.con, 10, 21, 36), "PRACTICE IS OVER");
  }
}

// Switched on: after the reveal the field stays until the right answer is typed; Esc then
// shows how practice went, and a key closes the window.
TEST_F(Drill, SwitchedOnARevealedAnswerMustBeTypedAndEscShowsTheSummary) {
  // With the switch on, three wrong answers reveal the answer and a key closes it. The same
  // problem then waits: a wrong copy is judged wrong, and only the right one moves on. Esc gives
  // the summary: 2 problems, 1 right at the first try, so 50%, and the missed fact with its
  // answer.
  switchFile(dir.path(), "on\n");
  activity(2, 3, "x", 2, 9, 2, 9);
  std::string missed;
  double expected = 0;
  rig.terminal.then([&] { return typeRight(); });
  rig.terminal.then([&] {
    missed = problem();
    expected = solution();
    return typeWrong();
  });
  rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 17, 28, 46), "CORRECT ANSWER IS: ");
    return ' ';
  });
  rig.terminal.then([&] {  // the same problem waits for its answer
    EXPECT_EQ(problem(), missed);
    EXPECT_EQ(rowText(rig.con, 17, 28, 46), std::string(19, ' '));
    return type("1");
  });
  rig.terminal.then([&] {
    EXPECT_EQ(problem(), missed);
    EXPECT_EQ(rowText(rig.con, 13, 50, 59), "1 IS WRONG");
    return type(numberText(expected));
  });
  rig.terminal.then([&] {
    EXPECT_NE(problem(), missed);
    EXPECT_EQ(rowText(rig.con, 13, 20, 31), "THAT'S RIGHT");
    return static_cast<int>(keys::kEsc);
  });
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 10, 21, 36), "PRACTICE IS OVER");
    EXPECT_EQ(rowText(rig.con, 11, 21, 36), "PROBLEMS DONE: 2");
    EXPECT_EQ(rowText(rig.con, 12, 21, 47), "RIGHT AT THE FIRST TRY: 50%");
    EXPECT_EQ(rowText(rig.con, 14, 21, 47), "FACTS TO WORK ON NEXT TIME:");
    const std::string fact = missed + " " + numberText(expected);
    EXPECT_EQ(rowText(rig.con, 15, 23, 22 + static_cast<int>(fact.size())), fact);
    EXPECT_EQ(rowText(rig.con, 16, 23, 40), std::string(18, ' '));
    EXPECT_EQ(rowText(rig.con, 18, 21, 45), "Press any key to continue");
    EXPECT_EQ(attr(10, 21), colourPairAttribute("W+/RB"));
    EXPECT_EQ(rowText(rig.con, 24, 67, 77), "<Esc> -EXIT");
    return 'x';
  });
  playDrillGame(rig.ctx, params);
  ASSERT_TRUE(rig.terminal.finished());
  const GameHistory history = decodeHistory(fileBytes(dir.path() / "HISTORY.CSV"));
  ASSERT_EQ(history.games.size(), 1u);
  EXPECT_EQ(std::make_tuple(history.games[0].answered, history.games[0].firstTry, history.games[0].revealed),
            std::make_tuple(2L, 1L, 1L));
  // Six answers are typed, but the two after the reveal are not recorded. That leaves the first
  // right one plus three wrong, 4 in all.
  AnswerReader reader;
  long answers = 0;
  reader.feed(fileBytes(dir.path() / "ANSWERS.CSV"), [&](const AnswerRecord&) { ++answers; });
  EXPECT_EQ(answers, 4);  // the answer typed after the reveal is copying, not answering
}

// Switched on: Esc while the revealed answer waits ends practice, with its summary.
TEST_F(Drill, SwitchedOnEscWhileTheRevealedAnswerWaitsEndsPractice) {
  // The switch file holds "on" with no newline. Three wrong answers and a key close the reveal,
  // then Esc while the field waits ends practice. The summary shows one problem done and 0% right
  // at the first try.
  switchFile(dir.path(), "on");
  for (int i = 0; i < 3; ++i) rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.key(' ');
  rig.terminal.key(keys::kEsc);
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 11, 21, 36), "PROBLEMS DONE: 1");
    EXPECT_EQ(rowText(rig.con, 12, 21, 46), "RIGHT AT THE FIRST TRY: 0%");
    return static_cast<int>(keys::kEsc);
  });
  playDrillGame(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
}

// Switched on: a fact missed at problem 3 is asked again by problem 6 and again by 13; a
// game with no miss says so in its summary.
TEST_F(Drill, SwitchedOnAMissedFactComesBackByTheSixthAndTheThirteenthProblem) {
  // Each answered step records the problem and moves the clock 2 s. Problem 3 is missed three
  // times, revealed and typed in. Among problems 4 to 14 it must come back once by problem 6 and
  // once more after 6, by problem 13.
  switchFile(dir.path(), "on");
  activity(2, 3, "x", 0, 12, 0, 12);
  rig.clock.setTime(15, 0, 0);
  // asked[0] is a placeholder, so that asked[n] is the text of problem n.
  std::vector<std::string> asked{""};
  const auto answer = [&](bool right) {
    asked.push_back(problem());
    rig.clock.advance(2);
    return right ? typeRight() : typeWrong();
  };
  rig.terminal.then([&] { return answer(true); });
  rig.terminal.then([&] { return answer(true); });
  rig.terminal.then([&] { return answer(false); });
  rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.then([&] { return typeWrong(); });
  rig.terminal.key(' ');
  rig.terminal.then([&] { return typeRight(); });  // typing the revealed answer
  for (int n = 4; n <= 14; ++n) rig.terminal.then([&] { return answer(true); });
  rig.terminal.key(keys::kEsc);
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 11, 21, 37), "PROBLEMS DONE: 14");
    // The summary lists the fact missed at problem 3 at row 15, under its heading.
    EXPECT_EQ(rowText(rig.con, 15, 23, 22 + static_cast<int>(asked[3].size())), asked[3]);
    return ' ';
  });
  playDrillGame(rig.ctx, params);
  ASSERT_TRUE(rig.terminal.finished());
  ASSERT_EQ(asked.size(), 15u);
  std::vector<int> again;
  for (int n = 4; n <= 14; ++n)
    if (asked[static_cast<std::size_t>(n)] == asked[3]) again.push_back(n);
  ASSERT_EQ(again.size(), 2u) << asked[3];
  EXPECT_LE(again[0], 6);
  EXPECT_GT(again[1], 6);
  EXPECT_LE(again[1], 13);
}

}  // namespace
}  // namespace qz
