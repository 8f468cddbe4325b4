// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: a won prize game, an abandoned one, a show-all
// listing and the revealed answer of an unlimited game.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <chrono>
#include <ctime>
#include <thread>

#include "drill/winner_line.h"
#include "pty/pty_session.h"
#include "pty/steps.h"
#include "support/temp_dir.h"
#include "state/catalogue.h"
#include "state/game_history.h"
#include "state/program_state.h"
#include "state/settings_file.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A directory holding a SYS.CFG of the first-run defaults (colour, no printer) with changes.
class PreparedDir {
 public:
  // Builds the settings first: defaults, then the colour answer "N" and printer answer "N", then
  // the test's own changes. Because `change` runs last, a test can override any of these. The
  // temporary ofstream is closed at the end of the statement, so SYS.CFG is complete before any
  // session opens it.
  explicit PreparedDir(const std::function<void(ProgramState&)>& change) {
    ProgramState state;
    assignDefaults(state);
    state.setText("SV_MONO", "N");
    state.setText("SV_PRINT", "N");
    change(state);
    std::ofstream(dir_ / kSettingsFileName, std::ios::binary) << encodeSettings(state, "SV*");
  }
  const fs::path& path() const { return dir_; }
  // Raw bytes of SYS.CFG, so tests can compare the file byte for byte before and after a session.
  std::string settingsFile() const { return pty::readFileBytes(dir_ / kSettingsFileName); }
  // Returns the first record with this name that holds text. A missing record, or one holding a
  // number, gives "(missing)", so an equality check fails with a readable value.
  std::string savedText(const std::string& name) const {
    for (const SettingsRecord& r : decodeSettings(settingsFile()))
      if (r.name == name && std::holds_alternative<std::string>(r.value)) return std::get<std::string>(r.value);
    return "(missing)";
  }

 private:
  // scratch_ must be declared before dir_. Members are built in declaration order, so this order
  // lets the reference bind to the path of an already-constructed TempDir.
  test::TempDir scratch_{"qz-e2e-drill"};
  const fs::path& dir_ = scratch_.path();
};

// letters[0] names the range of the first number and letters[1] the range of the second, so
// `letters` needs at least two characters. For example, setRanges(s, "AB", "ADD", 1, 12, 0, 9)
// gives A 1..12 and B 0..9, which the prize preamble shows as "FIRST: 1 -12    SECOND: 0 -9 ".
void setRanges(ProgramState& s, const std::string& letters, const std::string& op, int aFrom, int aTo, int bFrom,
               int bTo) {
  s.setNumber(rangeSettingName(letters[0], op, RangeEnd::kFrom), aFrom);
  s.setNumber(rangeSettingName(letters[0], op, RangeEnd::kTo), aTo);
  s.setNumber(rangeSettingName(letters[1], op, RangeEnd::kFrom), bFrom);
  s.setNumber(rangeSettingName(letters[1], op, RangeEnd::kTo), bTo);
}

// The expected answer of the addition problem shown at row 10 from column 28.
int additionAnswer(const PtySession& session) {
  // Parses "a + b" from the 20 columns where the problem sits. The sign check reports the screen
  // dump when the problem shown is not an addition.
  std::istringstream in(session.text(10, 28, 20));
  int a = -1, b = -1;
  std::string sign;
  in >> a >> sign >> b;
  EXPECT_EQ(sign, "+") << session.screenDump();
  return a + b;
}

// Two problems and a five-minute limit over the ranges 1..12 and 0..9. Both answers are right, so
// the game is won and the winner line must appear on the board and in SYS.CFG.
TEST(EndToEndDrill, WonPrizeGamePutsTheWinnerOnTheBoardAndIntoTheSettingsFile) {
  PreparedDir dir([](ProgramState& s) {
    setRanges(s, "AB", "ADD", 1, 12, 0, 9);
    s.setNumber("SV_ADDPROB", 2);
    s.setNumber("SV_ADDMIN", 5);
  });
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_TRUE(pty::sendKeys(session, "c"));
  ASSERT_EQ(session.text(13, 12, 53), "PRIZE YOU WILL BE COMPETING FOR: EXTRA HOUR OF TV    ")
      << session.screenDump();
  ASSERT_EQ(session.text(19, 12, 46), "NUMBER RANGE:    FIRST: 1 -12    SECOND: 0 -9 ");
  ASSERT_TRUE(pty::sendKeys(session, " "));
  for (int problem = 1; problem <= 2; ++problem) {
    ASSERT_EQ(session.text(2, 3, 12), "PROBLEM #: " + std::to_string(problem)) << session.screenDump();
    ASSERT_TRUE(pty::sendKeys(session, std::to_string(additionAnswer(session))));
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  }
  ASSERT_EQ(session.text(17, 25, 30), "YOU WIN A EXTRA HOUR OF TV    ") << session.screenDump();
  // The time used is read from the game screen before the name is typed, because the board line
  // ends with it.
  const std::string timeUsed = session.text(4, 9, 5);
  ASSERT_TRUE(pty::sendKeys(session, "KIM"));
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));

  // Expected board line: the padded name, operation, problem count 2, minutes 5, the two ranges,
  // then the time read above.
  const std::string line = "KIM               ADDITION      2          5    1-12/ 0- 9    " + timeUsed;
  EXPECT_EQ(session.text(15, 5, 67), line) << session.screenDump();
  EXPECT_EQ(session.text(16, 5, 15), "NONE YET       ");
  // The new winner goes into SV_NAME1 while SV_NAME2 keeps the default text, so the winner was
  // added at the top.
  EXPECT_EQ(dir.savedText("SV_NAME1"), line);
  EXPECT_EQ(dir.savedText("SV_NAME2"), "NONE YET       ");
  ASSERT_TRUE(pty::leaveProgram(session));
}

// Three problems, only one answered, then Esc. The file is read before the session starts and
// compared after the program has exited, so no save happened at any point.
TEST(EndToEndDrill, EscInAPrizeGameLeavesTheSettingsFileUntouched) {
  PreparedDir dir([](ProgramState& s) { s.setNumber("SV_ADDPROB", 3); });
  const std::string before = dir.settingsFile();
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_TRUE(pty::sendKeys(session, "c"));
  ASSERT_TRUE(pty::sendKeys(session, " "));
  ASSERT_TRUE(pty::sendKeys(session, std::to_string(additionAnswer(session))));
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  ASSERT_EQ(session.text(2, 3, 12), "PROBLEM #: 2") << session.screenDump();
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  // The title at row 2 marks the main menu; tests use it after every way out.
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  EXPECT_EQ(session.text(15, 5, 15), "NONE YET       ");
  ASSERT_TRUE(pty::leaveProgram(session));
  EXPECT_EQ(dir.settingsFile(), before);
}

// C is 1..2 and D is 3..4 for multiplication, so there are 2×2 problems. The listing varies the
// first number fastest: 1x3, 2x3, 1x4, 2x4. One key per problem, and after the fourth the main
// menu returns.
TEST(EndToEndDrill, ShowAllStepsThroughItsProblemsInOrder) {
  PreparedDir dir([](ProgramState& s) { setRanges(s, "CD", "MUL", 1, 2, 3, 4); });
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "c"));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  for (const char* shown : {"1 x 3 =  3 ", "2 x 3 =  6 ", "1 x 4 =  4 ", "2 x 4 =  8 "}) {
    EXPECT_EQ(session.text(10, 25, 11), shown) << session.screenDump();
    EXPECT_EQ(session.text(16, 27, 25), "Press any key to continue");
    ASSERT_TRUE(pty::sendKeys(session, " "));
  }
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  ASSERT_TRUE(pty::leaveProgram(session));
}

// E and F are fixed at 4..4 and 5..5, so every problem is 4 + 5. Three answers of 7 are wrong and
// lead to the reveal of 9. The next key clears the reveal line and the footer shows F1 help again.
TEST(EndToEndDrill, UnlimitedGameRevealsTheAnswerAfterTheThirdWrongOne) {
  PreparedDir dir([](ProgramState& s) { setRanges(s, "EF", "ADD", 4, 4, 5, 5); });
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_TRUE(pty::sendKeys(session, "b"));
  for (int wrong = 1; wrong <= 3; ++wrong) {
    ASSERT_EQ(session.text(10, 28, 8), "4 + 5 = ") << session.screenDump();
    ASSERT_TRUE(pty::sendKeys(session, "7"));
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  }
  EXPECT_EQ(session.text(17, 28, 20), "CORRECT ANSWER IS: 9") << session.screenDump();
  EXPECT_EQ(session.text(24, 67, 11), "<Esc> -EXIT");
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(session.text(17, 28, 20), std::string(20, ' ')) << session.screenDump();
  EXPECT_EQ(session.text(23, 67, 11), "<F1>  -HELP");
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  ASSERT_TRUE(pty::leaveProgram(session));
}

// Runs `quizl --tricky-facts WORD` in the directory: one line on the output, status 0.
void switchTrickyFacts(const fs::path& dir, const std::string& word) {
  // With arguments, the session runs the program as a one-shot command instead of the interactive
  // screen. The test waits for it to exit and checks its output line.
  PtySession command(SessionOptions{.workDir = dir, .arguments = {"--tricky-facts", word}});
  ASSERT_TRUE(command.waitExit());
  EXPECT_EQ(command.exitStatus(), 0);
  EXPECT_NE(command.output().find("tricky facts are " + word + " for practice in this directory"), std::string::npos)
      << command.output();
}

// The problem shown at row 10 from column 28, up to its "=".
std::string shownProblem(const PtySession& session) {
  // Keeps the text up to and including '='. With no '=' on the row, find gives npos, and npos + 1
  // wraps to 0, giving an empty string.
  const std::string row = session.text(10, 28, 20);
  return row.substr(0, row.find('=') + 1);
}

// Answers the problem on the screen right.
testing::AssertionResult answerRight(PtySession& session) {
  // If typing fails, that failure is returned and Enter is never sent.
  const testing::AssertionResult typed = pty::sendKeys(session, std::to_string(additionAnswer(session)));
  return typed ? pty::sendKey(session, VTERM_KEY_ENTER) : typed;
}

// Switched on in the child's directory: a missed fact is asked again within the next three
// problems, its revealed answer must be typed, and Esc shows the summary before the menu.
// The switch file is all that changes in the directory: SYS.CFG keeps every byte.
TEST(EndToEndDrill, TrickyFactsSwitchedOnBringAMissBackAndEscShowsHowPracticeWent) {
  // Ranges 1..9 for both numbers. Problem 1 is answered right. Problem 2 gets answer + 1, which
  // can never be right, three times, then the reveal. The same problem must stay on screen until
  // its answer is typed. Problems 3 to 5 are then scanned for the missed one, giving 5 problems
  // done in the summary.
  PreparedDir dir([](ProgramState& s) { setRanges(s, "EF", "ADD", 1, 9, 1, 9); });
  const std::string settings = dir.settingsFile();
  switchTrickyFacts(dir.path(), "on");
  // The command writes its switch as "on" plus a newline in TRICKY.TXT.
  EXPECT_EQ(pty::readFileBytes(dir.path() / "TRICKY.TXT"), "on\n");
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_TRUE(pty::sendKeys(session, "b"));
  ASSERT_TRUE(answerRight(session));
  const std::string missed = shownProblem(session);
  const int answer = additionAnswer(session);
  for (int wrong = 1; wrong <= 3; ++wrong) {
    ASSERT_TRUE(pty::sendKeys(session, std::to_string(answer + 1)));
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  }
  EXPECT_EQ(session.text(17, 28, 19), "CORRECT ANSWER IS: ") << session.screenDump();
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(shownProblem(session), missed) << "the revealed answer waits to be typed\n" << session.screenDump();
  ASSERT_TRUE(answerRight(session));
  // Number of the problem at which the missed fact first reappears; 0 means it never did within
  // problems 3 to 5.
  int back = 0;
  for (int problem = 3; problem <= 5; ++problem) {
    if (back == 0 && shownProblem(session) == missed) back = problem;
    ASSERT_TRUE(answerRight(session));
  }
  EXPECT_NE(back, 0) << missed << " did not come back within three problems";
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  EXPECT_TRUE(pty::shows(session, 10, 21, "PRACTICE IS OVER"));
  EXPECT_TRUE(pty::shows(session, 11, 21, "PROBLEMS DONE: 5"));
  EXPECT_TRUE(pty::shows(session, 14, 21, "FACTS TO WORK ON NEXT TIME:"));
  EXPECT_TRUE(pty::shows(session, 15, 23, missed + " " + std::to_string(answer)));
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  ASSERT_TRUE(pty::leaveProgram(session));
  // SYS.CFG is compared with the bytes read before the switch command ran, so neither the command
  // nor the session touched it.
  EXPECT_EQ(dir.settingsFile(), settings);
}

// Switched off again: Esc leaves practice straight for the main menu, as ever.
TEST(EndToEndDrill, TrickyFactsSwitchedOffLeavePracticeAsEver) {
  // With ranges fixed at 4 and 5 only one fact exists, so the second problem must be "4 + 5 ="
  // again. Esc then goes to the main menu title with no summary.
  PreparedDir dir([](ProgramState& s) { setRanges(s, "EF", "ADD", 4, 4, 5, 5); });
  switchTrickyFacts(dir.path(), "on");
  switchTrickyFacts(dir.path(), "off");
  PtySession session(SessionOptions{.workDir = dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_TRUE(pty::sendKeys(session, "b"));
  ASSERT_TRUE(answerRight(session));
  EXPECT_EQ(shownProblem(session), "4 + 5 =");
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  ASSERT_TRUE(pty::leaveProgram(session));
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Gives every number range, problem count and minute limit of the file the same values, as
// a careless hand edit might: `from` for every lower bound, `firstTo` and `secondTo` for the
// upper bounds of the first and the second numbers, `limit` for counts and minutes.
void setEveryRange(ProgramState& s, const Value& from, const Value& firstTo, const Value& secondTo,
                   const Value& limit) {
  // Four operations, six ranges each, named "SV_" + letter + operation + "FRO" or "TO", e.g.
  // "SV_BMULTO". Letters at odd offsets from 'A' (B, D, F) are second-number ranges and take
  // secondTo; A, C and E take firstTo. Problem count and minutes per operation both get `limit`.
  for (const char* op : {"ADD", "SUB", "MUL", "DIV"}) {
    for (char range : std::string_view("ABCDEF")) {
      s.set(std::string("SV_") + range + op + "FRO", from);
      const bool secondNumber = (range - 'A') % 2 == 1;
      s.set(std::string("SV_") + range + op + "TO", secondNumber ? secondTo : firstTo);
    }
    s.set(std::string("SV_") + op + "PROB", limit);
    s.set(std::string("SV_") + op + "MIN", limit);
  }
}

// Show all, the unlimited game and the prize game of every operation, each started and left
// with Esc, with every range of the file at values no editor lets through.
TEST(EndToEndDrill, AbsurdValuesInTheFileLeaveEveryActivityAnsweringEsc) {
  // Wraps a double into a numeric Value, so the profiles can mix numbers with text values.
  auto number = [](double value) { return Value{Number{value, 10, 0}}; };
  struct Profile {
    const char* name;
    Value from, firstTo, secondTo, limit;
  };
  // Five profiles: the widest span, an empty first range (0 to -1) beside a huge second one,
  // reversed bounds, text where numbers belong, and huge negative counts and bounds.
  const Profile profiles[] = {
      {"-1e300 to 1e300", number(-1e300), number(1e300), number(1e300), number(-1e300)},
      {"no first number, second up to 1e300", number(0), number(-1), number(1e300), number(1e300)},
      {"1e300 to -1e300", number(1e300), number(-1e300), number(-1e300), number(1e300)},
      {"text that is no number", Value{std::string("NaN")}, Value{std::string("-nan(0x8)")},
       Value{std::string("1e999")}, Value{std::string("inf")}},
      {"huge negative counts", number(-9e18), number(-1e18), number(-1e18), number(-9e18)},
  };
  for (const Profile& profile : profiles) {
    SCOPED_TRACE(profile.name);
    PreparedDir dir([&](ProgramState& s) { setEveryRange(s, profile.from, profile.firstTo, profile.secondTo, profile.limit); });
    PtySession session(SessionOptions{.workDir = dir.path()});
    ASSERT_TRUE(pty::atMainScreen(session));
    // The main menu is recognised by its winners heading at row 13.
    const auto atMainMenu = [&session] { return session.text(13, 5, 14) == "LAST 5 WINNERS"; };
    int escapes = 0;
    for (const char* operation : {"a", "b", "c", "d"}) {
      for (const char* activity : {"a", "b", "c"}) {
        SCOPED_TRACE(std::string(operation) + activity);
        ASSERT_TRUE(pty::sendKeys(session, operation));
        // The activity key is typed raw and the test waits for the screen to settle, since what
        // appears next depends on the profile.
        session.type(activity);
        ASSERT_TRUE(session.waitIdle());
        // The prize game waits on its preamble; a space starts it so Esc reaches the game itself.
        if (session.text(22, 30, 22) == "Press any key to begin") {
          session.type(" ");
          ASSERT_TRUE(session.waitIdle());
        }
        if (!atMainMenu()) {  // an empty listing returns at once, anything else waits for Esc
          session.press(VTERM_KEY_ESCAPE);
          ASSERT_TRUE(session.waitIdle());
          ++escapes;
        }
        ASSERT_TRUE(atMainMenu()) << session.screenDump();
      }
    }
    // Four operations times the unlimited and prize games gives 8 Esc presses at least. Listings
    // that return at once add none.
    EXPECT_GE(escapes, 8);  // both games of every operation ran
    ASSERT_TRUE(pty::leaveProgram(session));
    if (HasFatalFailure()) return;
  }
}

// A stop signal ends a listing or a game over the widest ranges as it ends any other wait.
TEST(EndToEndDrill, StopSignalEndsAnActivityOverAbsurdRanges) {
  // Runs show-all ("a") and the unlimited game ("b") of addition over an empty first range and a
  // second range and counts of 1e300.
  for (const char* activity : {"a", "b"}) {
    SCOPED_TRACE(activity);
    PreparedDir dir([](ProgramState& s) {
      const Value wide = Value{Number{1e300, 10, 0}};
      setEveryRange(s, Value{Number{0, 10, 0}}, Value{Number{-1, 10, 0}}, wide, wide);
    });
    PtySession session(SessionOptions{.workDir = dir.path()});
    ASSERT_TRUE(pty::atMainScreen(session));
    ASSERT_TRUE(pty::sendKeys(session, "a"));
    session.type(activity);
    ASSERT_TRUE(session.waitIdle());  // the activity waits for a key instead of spinning
    // On POSIX SIGTERM is 15, so the expected status is 143.
    session.sendSignal(SIGTERM);
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// The local date today, as the record writes it.
std::string today() {
  // The 16-byte buffer holds the ten characters of YYYY-MM-DD and the terminating null.
  const std::time_t now = std::time(nullptr);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
  return buffer;
}

// Formats a record's start date the same zero-padded way as today(), so the two compare as
// strings.
std::string dateOf(const LocalTime& t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buffer;
}

// Every way a game ends adds exactly its one line to HISTORY.CSV, and SYS.CFG holds the
// bytes it would hold without the record: unchanged, or with the new winner alone.
TEST(EndToEndDrill, EveryEndingOfAGameAddsItsOneLineAndLeavesTheSettingsAsTheyWouldBe) {
  struct Case {
    const char* what;
    const char* activity;                             // b practice, c prize
    std::function<void(PtySession&)> play;            // from the first problem to the main menu
    GameRecord expected;                              // started and seconds are checked apart
  };
  // ASSERT inside this lambda only leaves the lambda. That is why the loop checks HasFatalFailure
  // after each play.
  const auto answer = [](PtySession& session) {
    ASSERT_TRUE(pty::sendKeys(session, std::to_string(additionAnswer(session))));
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  };
  const std::vector<Case> cases = {
      {"prize won", "c",
       [&](PtySession& session) {
         answer(session);
         session.type("1000");  // wrong
         ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
         answer(session);
         ASSERT_EQ(session.text(17, 25, 10), "YOU WIN A ") << session.screenDump();
         ASSERT_TRUE(pty::sendKeys(session, "Jo, \"J\""));
         ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
       },
       {.started = {}, .operation = 1, .mode = GameMode::kPrize, .aFrom = 1, .aTo = 12, .bFrom = 0, .bTo = 9,
        .answered = 2, .firstTry = 1, .wrong = 1, .revealed = 0, .seconds = 0,
        .result = GameResult::kWon, .winner = "Jo, \"J\""}},
      {"prize lost", "c",
       [&](PtySession& session) {
         // With a limit of 0 minutes, waiting 2.1 s before the only answer makes the game lost.
         // The later check that seconds is at least 2 relies on this wait.
         std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // over the limit of 0 minutes
         answer(session);
         ASSERT_EQ(session.text(17, 22, 12), "YOU LOST BY ") << session.screenDump();
         ASSERT_TRUE(pty::sendKeys(session, " "));
       },
       {.started = {}, .operation = 1, .mode = GameMode::kPrize, .aFrom = 1, .aTo = 12, .bFrom = 0, .bTo = 9,
        .answered = 1, .firstTry = 1, .wrong = 0, .revealed = 0, .seconds = 0,
        .result = GameResult::kLost, .winner = ""}},
      {"prize left with Esc", "c",
       [&](PtySession& session) {
         answer(session);
         ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
       },
       {.started = {}, .operation = 1, .mode = GameMode::kPrize, .aFrom = 1, .aTo = 12, .bFrom = 0, .bTo = 9,
        .answered = 1, .firstTry = 1, .wrong = 0, .revealed = 0, .seconds = 0,
        .result = GameResult::kEsc, .winner = ""}},
      {"practice left with Esc", "b",
       [&](PtySession& session) {
         // Practice uses E 2..7 and F 3..3. One right answer, then 1000 three times, which exceeds
         // any possible sum. That gives 2 answered, 1 first try, 3 wrong and 1 revealed.
         answer(session);
         for (int wrong = 0; wrong < 3; ++wrong) {
           session.type("1000");
           ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
         }
         ASSERT_TRUE(pty::sendKeys(session, " "));  // the revealed answer
         ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
       },
       {.started = {}, .operation = 1, .mode = GameMode::kPractice, .aFrom = 2, .aTo = 7, .bFrom = 3, .bTo = 3,
        .answered = 2, .firstTry = 1, .wrong = 3, .revealed = 1, .seconds = 0,
        .result = GameResult::kEsc, .winner = ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&](ProgramState& s) {
      setRanges(s, "AB", "ADD", 1, 12, 0, 9);
      setRanges(s, "EF", "ADD", 2, 7, 3, 3);
      // Problem counts are 2 for the win, 1 for the loss and 3 otherwise, so Esc always comes
      // before the end. Only the loss has a limit of 0 minutes.
      s.setNumber("SV_ADDPROB", c.expected.result == GameResult::kWon ? 2 : c.expected.result == GameResult::kLost ? 1 : 3);
      s.setNumber("SV_ADDMIN", c.expected.result == GameResult::kLost ? 0 : 5);
    };
    PreparedDir dir(prepare);
    const std::string settingsBefore = dir.settingsFile();
    // Dates taken before the session and after it let a run that crosses midnight still match the
    // record's start date.
    const std::string dayBefore = today();
    PtySession session(SessionOptions{.workDir = dir.path()});
    ASSERT_TRUE(pty::atMainScreen(session));
    ASSERT_TRUE(pty::sendKeys(session, "a"));
    ASSERT_TRUE(pty::sendKeys(session, c.activity));
    if (std::string(c.activity) == "c") {
      ASSERT_TRUE(pty::sendKeys(session, " "));
    }
    c.play(session);
    if (HasFatalFailure()) return;
    ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
    // Only a win puts a line on the board, so the value matters only in that case.
    const std::string timeUsed = session.text(15, 67, 5);  // the board's top line, for a win
    ASSERT_TRUE(pty::leaveProgram(session));
    const std::string dayAfter = today();

    const GameHistory history = decodeHistory(pty::readFileBytes(dir.path() / "HISTORY.CSV"));
    EXPECT_EQ(history.damaged, 0);
    ASSERT_EQ(history.games.size(), 1u);
    GameRecord game = history.games[0];
    const std::string started = dateOf(game.started);
    EXPECT_TRUE(started == dayBefore || started == dayAfter) << started;
    EXPECT_LT(game.seconds, 60);
    if (c.expected.result == GameResult::kLost) {
      EXPECT_GE(game.seconds, 2);
    }
    // Start date and seconds vary between runs and were checked above; clearing them lets
    // operator== compare the rest with the expected record.
    game.started = {};
    game.seconds = 0;
    EXPECT_EQ(game, c.expected) << pty::readFileBytes(dir.path() / "HISTORY.CSV");

    // Only a win may change SYS.CFG. Its expected bytes are rebuilt with the same steps as
    // PreparedDir and `prepare`, then the board is shifted down one line and the new winner line
    // is put first. The time goes in with "00:" before the five characters read from the board.
    std::string settingsAfter = settingsBefore;
    if (c.expected.result == GameResult::kWon) {
      ProgramState won;
      assignDefaults(won);
      won.setText("SV_MONO", "N");
      won.setText("SV_PRINT", "N");
      prepare(won);
      won.setText("SV_NAME2", won.text("SV_NAME1"));
      won.setText("SV_NAME1", winnerLine("Jo, \"J\"", {"ADDITION", 2, 5, 1, 12, 0, 9, "00:" + timeUsed}));
      settingsAfter = encodeSettings(won, "SV*");
    }
    EXPECT_EQ(dir.settingsFile(), settingsAfter);
  }
}

}  // namespace
}  // namespace qz
