// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: first run, main screen, help, settings file, exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/settings_file.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// ANSI colour indices as curses sends the PC colours (red and blue swap places).
constexpr int kRed = 1;
// These indices are what the cell checks compare with fg and bg.
constexpr int kLightGrey = 7;
constexpr int kYellow = 11;
constexpr int kBrightCyan = 14;
constexpr int kBrightWhite = 15;
// Compared with a cell's code, not with a colour: the shaded-background checks expect this code in
// every background cell they test.
constexpr std::uint8_t kShade = 177;

// Sets only the terminal type and working directory; when no directory is given the default empty
// path is passed on, and later checks read the session's own workDir().
SessionOptions on(const char* terminalType, fs::path workDir = {}) {
  SessionOptions options;
  options.terminalType = terminalType;
  options.workDir = std::move(workDir);
  return options;
}

// Every cell as the terminal shows it, for comparing a screen before and after.
std::vector<std::string> snapshot(const PtySession& session) {
  // Covers 25 rows by 80 columns, 2000 cells; each entry joins the text with fg/bg and the r and b
  // flags, so two snapshots differ when a colour or attribute does, not only a character.
  std::vector<std::string> cells;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      pty::ScreenCell c = session.cell(row, col);
      cells.push_back(c.text + "|" + std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.reverse ? "r" : "") +
                      (c.bold ? "b" : ""));
    }
  return cells;
}

// A settings-file record: a 32-byte header (name, type letter with the high bit, lengths)
// followed by the data.
std::string textRecord(const std::string& name, const std::string& text) {
  // The name fills at most the first 10 bytes, so byte 10 always stays NUL; a longer name would be
  // cut.
  std::string head(32, '\0');
  name.copy(head.data(), 10);
  // Offset 11 holds the type byte and offset 16 the data length, which counts the closing NUL
  // after the text.
  head[11] = static_cast<char>(0xC3);
  head[16] = static_cast<char>(text.size() + 1);
  return head + text + '\0';
}

std::string numberRecord(const std::string& name, double value) {
  std::string head(32, '\0');
  name.copy(head.data(), 10);
  head[11] = static_cast<char>(0xCE);
  head[16] = 10;
  // The double's eight bytes follow the header, low byte first.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) head += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return head;
}

// The file a first run writes: the 67 defaults with the two answers, names in byte order.
std::string firstRunFile(const std::string& mono, const std::string& print) {
  std::vector<std::pair<std::string, std::string>> records;
  // Six ranges times four operations times two bounds is 48 records; with 12 prize records, 5
  // names and the two answers that makes 67.
  for (char range : std::string("ABCDEF"))
    for (std::string op : {"ADD", "SUB", "MUL", "DIV"}) {
      const std::string prefix = std::string("SV_") + range + op;
      // Division in ranges B, D and F starts at 1, so SV_BDIVFRO holds 1 while SV_ADIVFRO holds 0;
      // every other lower bound is 0 and every upper bound 12.
      const bool lowestDivisor = op == "DIV" && (range == 'B' || range == 'D' || range == 'F');
      records.emplace_back(prefix + "FRO", numberRecord(prefix + "FRO", lowestDivisor ? 1 : 0));
      records.emplace_back(prefix + "TO", numberRecord(prefix + "TO", 12));
    }
  // The prize texts are padded with spaces to 20 characters, as the expected bytes require.
  const std::pair<const char*, const char*> prizes[] = {{"ADD", "EXTRA HOUR OF TV    "},
                                                        {"SUB", "NEW DRESS FOR DOLL  "},
                                                        {"MUL", "CHOCOLATE MILK SHAKE"},
                                                        {"DIV", "BANANA SPLIT        "}};
  for (const auto& [op, prize] : prizes) {
    const std::string prefix = std::string("SV_") + op;
    records.emplace_back(prefix + "PROB", numberRecord(prefix + "PROB", 100));
    records.emplace_back(prefix + "MIN", numberRecord(prefix + "MIN", 5));
    records.emplace_back(prefix + "PRIZ", textRecord(prefix + "PRIZ", prize));
  }
  for (char n = '1'; n <= '5'; ++n)
    records.emplace_back(std::string("SV_NAME") + n, textRecord(std::string("SV_NAME") + n, "NONE YET       "));
  records.emplace_back("SV_MONO", textRecord("SV_MONO", mono));
  records.emplace_back("SV_PRINT", textRecord("SV_PRINT", print));
  // Pairs sort by name first and every name is distinct, so the records come out in byte order of
  // their names.
  std::sort(records.begin(), records.end());
  std::string file;
  for (const auto& record : records) file += record.second;
  // One 0x1A byte follows the last record.
  return file + '\x1A';
}

TEST(EndToEndShell, FirstRunOnAColourTerminalThenTheMainScreenAndTheFileItWrote) {
  PtySession session(on("xterm-256color"));
  // l at the display choice and n at the second question; the file check below expects both stored
  // answers as N.
  ASSERT_TRUE(pty::firstRun(session, "l", "n"));

  // Row 2 holds the title and row 4 the highlighted first menu item, while row 5 shows an item
  // without highlight.
  const pty::ScreenCell title = session.cell(2, 27);
  EXPECT_EQ(title.fg, kBrightCyan) << session.screenDump();
  EXPECT_EQ(title.bg, kRed);
  const pty::ScreenCell highlighted = session.cell(4, 28);
  EXPECT_EQ(highlighted.fg, kYellow);
  EXPECT_EQ(highlighted.bg, kLightGrey);
  EXPECT_EQ(session.cell(5, 28).fg, kBrightWhite);
  EXPECT_EQ(session.cell(5, 28).bg, kRed);
  EXPECT_EQ(session.text(13, 5, 14), "LAST 5 WINNERS");
  for (int row = 15; row <= 19; ++row) EXPECT_EQ(session.text(row, 5, 16), "NONE YET        ");
  EXPECT_EQ(session.text(24, 36, 17), "VERSION: 11/07/91");
  EXPECT_FALSE(session.cursorVisible());

  // The whole file is compared, so any change in defaults, record order or padding fails here.
  EXPECT_EQ(pty::readFileBytes(session.workDir() / kSettingsFileName), firstRunFile("N", "N"));
  ASSERT_TRUE(pty::leaveProgram(session));
}

TEST(EndToEndShell, FirstRunOnAMonochromeTerminalShadesTheBackground) {
  PtySession session(on("xterm-mono"));
  // nullptr means no display choice is typed; the file must then hold Y for both answers.
  ASSERT_TRUE(pty::firstRun(session, nullptr, "y"));
  // A corner cell and a cell on the right edge both carry the shade code, so the background is
  // filled across the screen.
  EXPECT_EQ(session.cell(0, 0).code, kShade);
  EXPECT_EQ(session.cell(10, 79).code, kShade);
  EXPECT_EQ(pty::readFileBytes(session.workDir() / kSettingsFileName), firstRunFile("Y", "Y"));
  ASSERT_TRUE(pty::leaveProgram(session));
}

TEST(EndToEndShell, EscAtTheDisplayChoiceWritesNothing) {
  PtySession session(on("xterm-256color"));
  // Esc at the very first prompt must end with status 0, leave the working directory empty,
  // restore echo and leave the alternate screen.
  ASSERT_TRUE(session.waitIdle());
  session.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(session.waitExit());
  EXPECT_EQ(session.exitStatus(), 0) << session.errorOutput();
  EXPECT_TRUE(fs::is_empty(session.workDir()));
  EXPECT_TRUE(session.echoOn());
  EXPECT_FALSE(session.alternateScreen());
}

TEST(EndToEndShell, SecondStartLoadsTheFileAndGoesStraightToTheMainScreen) {
  test::TempDir scratch{"qz-e2e-shell"};
  const fs::path& dir = scratch.path();
  {
    PtySession first(on("xterm-256color", dir));
    // R at the display choice picks the shaded look even on a colour terminal, stored as Y in the
    // first field.
    ASSERT_TRUE(pty::firstRun(first, "R", "n"));
    EXPECT_EQ(first.cell(0, 0).code, kShade) << "monochrome chosen on a colour terminal";
    ASSERT_TRUE(pty::leaveProgram(first));
  }
  // Renamed to lower case, so the second start must find the file in any letter case; afterwards
  // that same file must still hold exactly the first run's bytes.
  fs::rename(dir / kSettingsFileName, dir / "sys.cfg");
  {
    PtySession second(on("xterm-256color", dir));
    ASSERT_TRUE(second.waitIdle());
    // No prompts this time: the title shows at once and the stored shaded look is applied.
    EXPECT_EQ(second.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << second.screenDump();
    EXPECT_EQ(second.cell(0, 0).code, kShade);
    ASSERT_TRUE(pty::leaveProgram(second));
  }
  EXPECT_EQ(pty::readFileBytes(dir / "sys.cfg"), firstRunFile("Y", "N"));
}

TEST(EndToEndShell, F1OnTheMainMenuAndTheActivityMenuShowsItsPageAndGivesTheScreenBack) {
  PtySession session(on("xterm-256color"));
  ASSERT_TRUE(pty::firstRun(session, "L", "N"));
  // Moving the highlight first gives the snapshot a non-default state that closing the help page
  // must restore.
  session.press(VTERM_KEY_DOWN);
  ASSERT_TRUE(session.waitIdle());
  const std::vector<std::string> mainScreen = snapshot(session);

  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.text(4, 27, 21), "MAIN MENU HELP SCREEN") << session.screenDump();
  EXPECT_EQ(session.text(21, 25, 28), "Press any key to continue...");
  session.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(session.waitIdle());
  // Whole snapshots compare colours and attributes as well as text.
  EXPECT_TRUE(snapshot(session) == mainScreen) << session.screenDump();

  session.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.waitIdle());
  ASSERT_EQ(session.text(14, 26, 25), " A - SHOW ALL PROBLEMS   ") << session.screenDump();
  const std::vector<std::string> activityScreen = snapshot(session);
  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.text(4, 27, 26), "MATH SELECTION HELP SCREEN") << session.screenDump();
  // A second F1 closes this help page, where the main menu's page was closed with Esc.
  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_TRUE(snapshot(session) == activityScreen) << session.screenDump();

  session.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.text(5, 27, 23), " B - SUBTRACTION       ") << "main screen again";
  // The highlight stays on the subtraction row chosen before the activity menu was entered.
  EXPECT_EQ(session.cell(5, 28).fg, kYellow) << "opens on the operation chosen last";
  ASSERT_TRUE(pty::leaveProgram(session));
}

TEST(EndToEndShell, SettingsFileThatIsADirectoryFailsTheFirstSaveAndQuitEndsWithStatus1) {
  test::TempDir scratch{"qz-e2e-shell-dir"};
  const fs::path& dir = scratch.path();
  // A directory in place of the settings file makes the first save fail.
  fs::create_directories(dir / kSettingsFileName);
  {
    PtySession session(on("xterm-256color", dir));
    ASSERT_TRUE(session.waitIdle());
    session.type("l");
    ASSERT_TRUE(session.waitIdle());
    session.type("n");
    // The error appears on screen, then a choice that includes Quit; q ends the program with
    // status 1 and a call trace on the error output.
    ASSERT_TRUE(session.waitForText("Create error"));
    ASSERT_TRUE(session.waitIdle());
    EXPECT_NE(session.screenText().find("Quit"), std::string::npos);
    session.type("q");
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 1);
    const std::string errors = session.errorOutput();
    EXPECT_NE(errors.find("Error BASE/2006  Create error: SYS.CFG"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Called from CREABASE("), std::string::npos) << errors;
    EXPECT_NE(errors.find("Called from QUIZL("), std::string::npos) << errors;
    // Echo is restored even on this error exit.
    EXPECT_TRUE(session.echoOn());
  }
}

}  // namespace
}  // namespace qz
