// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: the number-defaults editor saving with F7 and
// across a restart, Esc leaving SYS.CFG untouched, the support page, printing to a device.
#include <gtest/gtest.h>

#include <string>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/settings_file.h"
#include "support/editor_rig.h"

namespace qz::test {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A play directory with a SYS.CFG of the first-run defaults, colour, and the printer answer.
struct PlayDir {
  // Temporary working directory where the program runs and keeps SYS.CFG.
  TempWorkDir dir;
  // `printer` is the saved printer answer, "N" or "Y".
  explicit PlayDir(const char* printer) {
    ProgramState state;
    assignDefaults(state);
    state.setText("SV_MONO", "N");
    state.setText("SV_PRINT", printer);
    writeBytes(dir.path() / kSettingsFileName, encodeSettings(state, "SV*"));
  }
  // A missing file reads as an empty string.
  std::string settingsFile() const { return fileBytes(dir.path() / kSettingsFileName).value_or(""); }
  // Returns -1 when the record is absent or holds text, so a check against an expected value
  // fails.
  double savedNumber(const std::string& name) const {
    for (const SettingsRecord& r : decodeSettings(settingsFile()))
      if (r.name == name && std::holds_alternative<Number>(r.value)) return std::get<Number>(r.value).value;
    return -1;
  }
};

// From the main menu through the utilities menu into the number-defaults editor.
testing::AssertionResult openEditor(PtySession& session) {
  // Each step returns its own failure early, so the caller's ASSERT names the step that failed.
  // The last check confirms the editor's column header is on screen.
  if (auto utilities = pty::sendKeys(session, "u"); !utilities) return utilities;
  if (auto menu = pty::shows(session, 13, 23, " B - MODIFY NUMBER DEFAULTS       "); !menu) return menu;
  if (auto editor = pty::sendKeys(session, "b"); !editor) return editor;
  return pty::shows(session, 3, 2, "              PROBLEMS   FROM/TO    FROM/TO   MIN.    PRIZE          ");
}

// The field at row 6, column 32 starts at 12 and is reached with one Tab. Saved with F7, it
// becomes SV_CADDTO = 9. The file is checked while the program still runs, so the save happens at
// F7, not at exit. After the restart the field shows " 9", right-aligned in two columns.
TEST(EndToEndEditor, RangeSavedWithF7IsThereAfterARestart) {
  PlayDir play("N");
  {
    PtySession session(SessionOptions{.workDir = play.dir.path()});
    ASSERT_TRUE(pty::atMainScreen(session));
    ASSERT_TRUE(openEditor(session));
    EXPECT_EQ(session.text(6, 32, 2), "12");
    ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_TAB));
    ASSERT_TRUE(pty::sendKeys(session, "9"));
    session.pressFunctionKey(7);
    ASSERT_TRUE(session.waitIdle());
    ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << "F7 leads back to the main menu\n"
                                                                    << session.screenDump();
    EXPECT_EQ(play.savedNumber("SV_CADDTO"), 9);
    ASSERT_TRUE(pty::leaveProgram(session));
  }
  PtySession again(SessionOptions{.workDir = play.dir.path()});
  ASSERT_TRUE(pty::atMainScreen(again));
  ASSERT_TRUE(openEditor(again));
  EXPECT_EQ(again.text(6, 32, 2), " 9") << again.screenDump();
  ASSERT_TRUE(pty::sendKey(again, VTERM_KEY_ESCAPE));
  ASSERT_TRUE(pty::leaveProgram(again));
}

// Two fields are edited and the help page is opened and left, then Esc. SYS.CFG is compared both
// while the program runs and after it has exited.
TEST(EndToEndEditor, EscLeavesTheSettingsFileByteForByte) {
  PlayDir play("N");
  const std::string before = play.settingsFile();
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(openEditor(session));
  ASSERT_TRUE(pty::sendKeys(session, "3"));
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_TAB));
  ASSERT_TRUE(pty::sendKeys(session, "7"));
  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.text(4, 11, 57), "                  SET DEFAULTS HELP SCREEN               ")
      << "F1 in the editor shows its own help page\n"
      << session.screenDump();
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(session.text(6, 32, 2), " 7") << "back in the field being edited\n" << session.screenDump();
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  EXPECT_EQ(play.settingsFile(), before);
  ASSERT_TRUE(pty::leaveProgram(session));
  EXPECT_EQ(play.settingsFile(), before);
}

// From 8 and To 4 are refused on Enter. The message covers rows 6 to 8 from column 50; a key
// clears it and the refused 4 stays in its field.
TEST(EndToEndEditor, RefusedToNumberShowsTheMessageInTheRealProgram) {
  PlayDir play("N");
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(openEditor(session));
  ASSERT_TRUE(pty::sendKeys(session, "8"));
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_TAB));
  ASSERT_TRUE(pty::sendKeys(session, "4"));
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
  EXPECT_EQ(session.text(6, 50, 20), "THE \"TO\" NUMBER MUST") << session.screenDump();
  EXPECT_EQ(session.text(8, 50, 20), "   \"FROM\" NUMBER.   ");
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(session.text(6, 50, 20), std::string(20, ' ')) << "the form is back\n" << session.screenDump();
  EXPECT_EQ(session.text(6, 32, 2), " 4") << "the refused value stays in its field";
  ASSERT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  ASSERT_TRUE(pty::leaveProgram(session));
}

// Utilities "a" with the printer answer "N" goes straight to the support page, and one key returns
// to the main menu.
TEST(EndToEndEditor, SupportPageThenBackToTheMainMenu) {
  PlayDir play("N");
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "u"));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  EXPECT_EQ(session.text(4, 11, 57), "                 FENWORTHINGTONCO                        ")
      << session.screenDump();
  EXPECT_EQ(session.text(18, 11, 57), " specific needs.                                         ");
  EXPECT_EQ(session.text(21, 25, 29), " Press any key to continue...");
  ASSERT_TRUE(pty::sendKeys(session, " "));
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  ASSERT_TRUE(pty::leaveProgram(session));
}

// With the printer answer "Y", utilities "a" first asks about printing. QUIZL_PRINTER points at a
// plain file standing in for the device. The manual holds CR LF, a form feed and bytes outside
// printable ASCII, so any translation would show. The file must equal the manual followed by
// "\f\r".
TEST(EndToEndEditor, ManualPrintedToADevicePathArrivesByteForByte) {
  PlayDir play("Y");
  const std::string manual = "QUIZZLEWHIMSIES\r\nManual for parents\r\n\x0c\xB1\r\n";
  writeBytes(play.dir.path() / "Manual.Doc", manual);
  const fs::path device = play.dir.path() / "lp0";
  // The device file starts empty so the comparison sees only the bytes the program wrote.
  writeBytes(device, "");
  PtySession session(SessionOptions{.workDir = play.dir.path(), .environment = {"QUIZL_PRINTER=" + device.string()}});
  ASSERT_TRUE(pty::atMainScreen(session));
  ASSERT_TRUE(pty::sendKeys(session, "u"));
  ASSERT_TRUE(pty::sendKeys(session, "a"));
  ASSERT_EQ(session.text(15, 27, 39), "WOULD YOU LIKE TO PRINT THE MANUAL? [N]") << session.screenDump();
  ASSERT_TRUE(pty::sendKeys(session, "y"));
  EXPECT_EQ(session.text(4, 11, 57), "                 FENWORTHINGTONCO                        ")
      << session.screenDump();
  EXPECT_EQ(fileBytes(device), manual + "\f\r");
  ASSERT_TRUE(pty::sendKeys(session, " "));
  ASSERT_TRUE(pty::leaveProgram(session));
}

}  // namespace
}  // namespace qz::test
