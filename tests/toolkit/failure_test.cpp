// SPDX-License-Identifier: GPL-3.0-or-later
// The failure handler: silent cases, the message, the choices offered, Esc, and the report after Quit.
#include <gtest/gtest.h>

#include <vector>

#include "state/settings_file.h"
#include "support/scripted.h"
#include "toolkit/failure_handler.h"

namespace qz {
namespace {

using namespace keys;

// A create failure that offers both Retry and Default. osError 0 leaves out the "(DOS Error n)"
// line, as the tests below with and without it show.
Failure createError(int osError = 0) {
  Failure f;
  f.kind = FailureKind::kCreate;
  f.subsystem = "BASE";
  f.subsystemCode = 2006;
  f.description = "Create error";
  f.fileName = kSettingsFileName;
  f.osError = osError;
  f.mayRetry = true;
  f.maySkip = true;
  return f;
}

// The text inside the box on a row, without the frame and the blanks around it.
std::string boxRow(const Console& con, int row) {
  // Columns 10 to 69 cover the widest (60-column) box. A row holding only frame characters and
  // blanks gives "".
  std::string text = test::rowText(con, row, 10, 69);
  std::size_t first = text.find_first_not_of(" │┌┐└┘─");
  std::size_t last = text.find_last_not_of(" │┌┐└┘─");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

TEST(Failure, DivisionByZeroGivesZeroWithoutAWindow) {
  EXPECT_EQ(safeDiv(5, 0), 0);
  EXPECT_EQ(safeDiv(-7, 0), 0);
  EXPECT_EQ(safeDiv(6, 3), 2);
  test::TestRig rig;
  Failure zero;
  zero.kind = FailureKind::kZeroDivisor;
  // A zero divisor is answered kSkip with no box, so the terminal is never presented and no key is
  // read.
  EXPECT_EQ(rig.failures.report(zero), FailureAnswer::kSkip);  // an empty script would throw on a wait
  EXPECT_EQ(rig.terminal.presents, 0);
}

TEST(Failure, FileHeldOpenElsewhereIsSkippedSilentlyOnlyWhenSkippable) {
  test::TestRig rig;
  Failure held;
  held.kind = FailureKind::kOpen;
  // An open failure with osError 32 is skipped without a box while maySkip holds. Once maySkip is
  // false, the box appears and 'r' answers Retry.
  held.osError = 32;
  held.maySkip = true;
  EXPECT_EQ(rig.failures.report(held), FailureAnswer::kSkip);
  EXPECT_EQ(rig.terminal.presents, 0);

  held.maySkip = false;
  held.mayRetry = true;
  rig.terminal.key('r');
  EXPECT_EQ(rig.failures.report(held), FailureAnswer::kRetry);
  EXPECT_TRUE(rig.terminal.finished());
}

TEST(Failure, MessageParts) {
  struct Case {
    Failure failure;
    const char* message;
  };
  Failure bare;
  Failure operation;
  operation.subsystem = "TERM";
  operation.subsystemCode = 0;
  operation.operation = "PRINT";
  Failure both = createError();
  both.operation = "CREATE";
  for (const Case& c : {Case{createError(), "Error BASE/2006  Create error: SYS.CFG"},
                        Case{bare, "Error ???" "/???"},
                        Case{operation, "Error TERM/0: PRINT"},
                        Case{both, "Error BASE/2006  Create error: SYS.CFG"}})
    EXPECT_EQ(failureMessage(c.failure), c.message);
}

TEST(Failure, ChoicesFollowRetryAndSkip) {
  struct Case {
    bool mayRetry, maySkip;
    const char* row;
  };
  // A 5-row box puts its choices on row 13. Quit is always offered, Retry only with mayRetry,
  // Default only with maySkip.
  for (Case c : {Case{true, true, "Quit    Retry    Default"}, Case{true, false, "Quit    Retry"},
                 Case{false, true, "Quit    Default"}, Case{false, false, "Quit"}}) {
    test::TestRig rig;
    Failure f = createError();
    f.mayRetry = c.mayRetry;
    f.maySkip = c.maySkip;
    std::string shown;
    rig.terminal.then([&] {
      shown = boxRow(rig.con, 13);
      return int{'q'};
    });
    // 'q' picks Quit, which leaves by throwing ProgramExit instead of returning an answer.
    EXPECT_THROW(rig.failures.report(f), ProgramExit);
    EXPECT_EQ(shown, c.row);
  }
}

TEST(Failure, AnswersRetryAndDefault) {
  struct Case {
    std::vector<int> keys;
    FailureAnswer answer;
  };
  // Left from Quit wraps to the last choice, so Left then blank picks Default (kSkip), like 'D'.
  // Right then Enter picks Retry.
  for (const Case& c : {Case{{'r'}, FailureAnswer::kRetry}, Case{{'D'}, FailureAnswer::kSkip},
                        Case{{kRight, kEnter}, FailureAnswer::kRetry}, Case{{kLeft, ' '}, FailureAnswer::kSkip}}) {
    test::TestRig rig;
    rig.con.writeText(12, 30, "under the box");
    CellGrid before = rig.con.grid();
    for (int key : c.keys) rig.terminal.key(key);
    EXPECT_EQ(rig.failures.report(createError()), c.answer);
    // The text at row 12 lies under the box, so comparing the grids shows that the cells were
    // given back.
    EXPECT_TRUE(rig.con.grid() == before);
  }
}

TEST(Failure, EscShowsTheBoxAgain) {
  test::TestRig rig;
  std::vector<std::string> shown;
  auto look = [&](int key) {
    // key is captured by value: each step must deliver its own key after look has returned.
    return [&, key] {
      shown.push_back(boxRow(rig.con, 11));
      return key;
    };
  };
  // Esc does not answer: the box is shown again, so each of the three waits sees the same message
  // on row 11 until 'd' answers Skip.
  rig.terminal.then(look(kEsc)).then(look(kEsc)).then(look('d'));
  EXPECT_EQ(rig.failures.report(createError()), FailureAnswer::kSkip);
  EXPECT_EQ(shown, std::vector<std::string>(3, "Error BASE/2006  Create error: SYS.CFG"));
}

TEST(Failure, OsErrorOnTheSecondLine) {
  test::TestRig rig;
  std::vector<std::string> rows;
  rig.terminal.then([&] {
    for (int row = 10; row <= 13; ++row) rows.push_back(boxRow(rig.con, row));
    return int{'r'};
  });
  rig.failures.report(createError(5));
  EXPECT_EQ(rows, (std::vector<std::string>{"Error BASE/2006  Create error: SYS.CFG", "(DOS Error 5)", "",
                                            "Quit    Retry    Default"}));
}

// A terminal without colours gets 0x70 for the box (row 11 is the message row) and 0x0F for the
// highlighted Quit at row 13, column 28.
TEST(Failure, MonochromeColours) {
  test::TestRig rig;
  rig.terminal.colours = false;
  std::vector<std::uint8_t> attrs;
  rig.terminal.then([&] {
    attrs = {rig.con.cell(11, 21).attr, rig.con.cell(13, 28).attr};
    return int{'r'};
  });
  rig.failures.report(createError());
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x70, 0x0F}));
}

// Each name is reported with the line where the next guard below it was made. SAVEVARS gets the
// line of the report call. Esc first shows the box again, then Enter picks Quit.
TEST(Failure, QuitEndsWithStatusOneAndTheReport) {
  test::TestRig rig;
  ProcGuard main(rig.calls, "QUIZL", std::source_location::current());
  int quizlLine = __LINE__ + 1;
  ProcGuard game(rig.calls, "GAMEOVER", std::source_location::current());
  int gameoverLine = __LINE__ + 1;
  ProcGuard save(rig.calls, "SAVEVARS", std::source_location::current());
  rig.terminal.key(kEsc).key(kEnter);
  int saveLine = __LINE__ + 2;
  try {
    rig.failures.report(createError(5));
    FAIL() << "Quit returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    // The OS error joins the first line with a trailing blank, and each "Called from" entry ends
    // with two blanks. The innermost call comes first.
    EXPECT_EQ(exit.errorText, "\nError BASE/2006  Create error: SYS.CFG (DOS Error 5) "
                              "\nCalled from SAVEVARS(" + std::to_string(saveLine) + ")  "
                              "\nCalled from GAMEOVER(" + std::to_string(gameoverLine) + ")  "
                              "\nCalled from QUIZL(" + std::to_string(quizlLine) + ")  \n");
  }
}

TEST(Failure, QuitReportWithoutOsError) {
  CallChain chain;
  int line = __LINE__ + 1;
  ProcGuard main(chain, "QUIZL", std::source_location::current());
  // With failureReport called directly, QUIZL keeps the line of its own guard.
  EXPECT_EQ(failureReport(createError(), chain),
            "\nError BASE/2006  Create error: SYS.CFG\nCalled from QUIZL(" + std::to_string(line) + ")  \n");
}

// Two 'r' answers let attempts 1 and 2 fail and attempt 3 succeed, giving true. Then 'd' after the
// first failed attempt skips, giving false with attempts at 1.
TEST(Failure, WithRetryRepeatsUntilSuccessOrSkip) {
  test::TestRig rig;
  int attempts = 0;
  rig.terminal.key('r').key('r');
  EXPECT_TRUE(withRetry(rig.failures, [&] { return ++attempts == 3; }, [] { return createError(); }));
  EXPECT_EQ(attempts, 3);
  rig.terminal.key('d');
  attempts = 0;
  EXPECT_FALSE(withRetry(rig.failures, [&] { return ++attempts == 3; }, [] { return createError(); }));
  EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace qz
