// The real program in a pseudo-terminal: the number-defaults editor saving with F7 and
// across a restart, Esc leaving SYS.CFG untouched, the support page, printing to a device.
#include <gtest/gtest.h>

#include <string>

#include "editor_rig.h"
#include "pty/pty_session.h"
#include "state/settings_file.h"

namespace qz::test {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A play directory with a SYS.CFG of the first-run defaults, colour, and the printer answer.
struct PlayDir {
  // TempWorkDir makes this directory the current one and removes it afterwards. The sessions are
  // also given its path as their workDir.
  TempWorkDir dir;
  // `printer` becomes SV_PRINT ("N" or "Y"). Both texts are set after assignDefaults, so they
  // override any values it assigns to those names.
  explicit PlayDir(const char* printer) {
    ProgramState state;
    assignDefaults(state);
    state.setText("SV_MONO", "N");
    state.setText("SV_PRINT", printer);
    // Written with the "SV*" pattern passed to encodeSettings before any session starts, so the
    // program finds it at start-up.
    writeBytes(dir.path() / "SYS.CFG", encodeSettings(state, "SV*"));
  }
  // Empty when the file is missing, so comparing it with an earlier copy still works.
  std::string settingsFile() const { return fileBytes(dir.path() / "SYS.CFG").value_or(""); }
  // Returns -1 when the name is absent or holds no Number, which never equals an expected value
  // such as 9.
  double savedNumber(const std::string& name) const {
    for (const SettingsRecord& r : decodeSettings(settingsFile()))
      if (r.name == name && std::holds_alternative<Number>(r.value)) return std::get<Number>(r.value).value;
    return -1;
  }
};

// ASSERT_TRUE in a void helper only returns from the helper; the calling test carries on after a
// fatal failure here.
void send(PtySession& session, std::string_view keys) {
  session.type(keys);
  ASSERT_TRUE(session.waitIdle());
}
void press(PtySession& session, VTermKey key) {
  session.press(key);
  ASSERT_TRUE(session.waitIdle());
}

// The title at row 2, columns 27-49, is the mark of the main screen used throughout these tests.
void startAtMainScreen(PtySession& session) {
  ASSERT_TRUE(session.waitIdle());
  ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
}

// "u" opens the menu whose row 13 must offer B. After "b", the column headings in row 3 confirm
// that the number-defaults editor is showing.
void openEditor(PtySession& session) {
  send(session, "u");
  ASSERT_EQ(session.text(13, 23, 34), " B - MODIFY NUMBER DEFAULTS       ") << session.screenDump();
  send(session, "b");
  ASSERT_EQ(session.text(3, 2, 69), "              PROBLEMS   FROM/TO    FROM/TO   MIN.    PRIZE          ")
      << session.screenDump();
}

// Esc on the main screen, then "y" to confirm. No waitIdle follows the "y" because waitExit waits
// for the program's end, and a non-zero status prints standard error.
void leaveProgram(PtySession& session) {
  press(session, VTERM_KEY_ESCAPE);
  session.type("y");
  ASSERT_TRUE(session.waitExit());
  EXPECT_EQ(session.exitStatus(), 0) << session.errorOutput();
}

TEST(EndToEndEditor, RangeSavedWithF7IsThereAfterARestart) {
  PlayDir play("N");
  {
    PtySession session(SessionOptions{.workDir = play.dir.path()});
    startAtMainScreen(session);
    openEditor(session);
    // Row 6, columns 32-33, is a two-character field holding 12. After Tab it is replaced by 9,
    // which is saved as SV_CADDTO and shown right-aligned as " 9" after the restart.
    EXPECT_EQ(session.text(6, 32, 2), "12");
    press(session, VTERM_KEY_TAB);
    send(session, "9");
    // The file is checked before the program is left, so the value must be written at F7 itself
    // and not at exit.
    session.pressFunctionKey(7);
    ASSERT_TRUE(session.waitIdle());
    ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << "F7 leads back to the main menu\n"
                                                                    << session.screenDump();
    EXPECT_EQ(play.savedNumber("SV_CADDTO"), 9);
    leaveProgram(session);
  }
  // A new process in the same directory, so " 9" can only come from the SYS.CFG written by the
  // first one.
  PtySession again(SessionOptions{.workDir = play.dir.path()});
  startAtMainScreen(again);
  openEditor(again);
  EXPECT_EQ(again.text(6, 32, 2), " 9") << again.screenDump();
  press(again, VTERM_KEY_ESCAPE);
  leaveProgram(again);
}

TEST(EndToEndEditor, EscLeavesTheSettingsFileByteForByte) {
  PlayDir play("N");
  const std::string before = play.settingsFile();
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  startAtMainScreen(session);
  openEditor(session);
  send(session, "3");
  press(session, VTERM_KEY_TAB);
  send(session, "7");
  // F1 is pressed with unsaved edits in two fields. The space after the help page must return to
  // the field being edited, with its " 7" intact.
  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.text(4, 11, 57), "                  SET DEFAULTS HELP SCREEN               ")
      << "F1 in the editor shows its own help page\n"
      << session.screenDump();
  send(session, " ");
  EXPECT_EQ(session.text(6, 32, 2), " 7") << "back in the field being edited\n" << session.screenDump();
  press(session, VTERM_KEY_ESCAPE);
  ASSERT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  // Checked twice, after Esc and after the program has exited, so neither step may rewrite
  // SYS.CFG.
  EXPECT_EQ(play.settingsFile(), before);
  leaveProgram(session);
  EXPECT_EQ(play.settingsFile(), before);
}

// 8 goes in the first field and 4 in the field at (6, 32). Enter is refused, and the message
// appears in rows 6-8 from column 50.
TEST(EndToEndEditor, RefusedToNumberShowsTheMessageInTheRealProgram) {
  PlayDir play("N");
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  startAtMainScreen(session);
  openEditor(session);
  send(session, "8");
  press(session, VTERM_KEY_TAB);
  send(session, "4");
  press(session, VTERM_KEY_ENTER);
  EXPECT_EQ(session.text(6, 50, 20), "THE \"TO\" NUMBER MUST") << session.screenDump();
  EXPECT_EQ(session.text(8, 50, 20), "   \"FROM\" NUMBER.   ");
  send(session, " ");
  EXPECT_EQ(session.text(6, 50, 20), std::string(20, ' ')) << "the form is back\n" << session.screenDump();
  EXPECT_EQ(session.text(6, 32, 2), " 4") << "the refused value stays in its field";
  press(session, VTERM_KEY_ESCAPE);
  leaveProgram(session);
}

// With SV_PRINT "N", "a" goes straight to the support page. With "Y", as in the device test below,
// a print question comes first.
TEST(EndToEndEditor, SupportPageThenBackToTheMainMenu) {
  PlayDir play("N");
  PtySession session(SessionOptions{.workDir = play.dir.path()});
  startAtMainScreen(session);
  send(session, "u");
  send(session, "a");
  EXPECT_EQ(session.text(4, 11, 57), "                 FENWORTHINGTONCO                        ")
      << session.screenDump();
  EXPECT_EQ(session.text(18, 11, 57), " specific needs.                                         ");
  EXPECT_EQ(session.text(21, 25, 29), " Press any key to continue...");
  send(session, " ");
  EXPECT_EQ(session.text(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << session.screenDump();
  leaveProgram(session);
}

TEST(EndToEndEditor, ManualPrintedToADevicePathArrivesByteForByte) {
  PlayDir play("Y");
  // The manual holds CR LF pairs, a form feed and a byte above 127, so any translation on the way
  // to the device would show in the comparison.
  const std::string manual = "QUIZZLEWHIMSIES\r\nManual for parents\r\n\x0c\xB1\r\n";
  writeBytes(play.dir.path() / "Manual.Doc", manual);
  // An empty regular file stands in the place of the printer device, and QUIZL_PRINTER points the
  // session at it.
  const fs::path device = play.dir.path() / "lp0";
  writeBytes(device, "");
  PtySession session(SessionOptions{.workDir = play.dir.path(), .environment = {"QUIZL_PRINTER=" + device.string()}});
  startAtMainScreen(session);
  send(session, "u");
  send(session, "a");
  ASSERT_EQ(session.text(15, 27, 39), "WOULD YOU LIKE TO PRINT THE MANUAL? [N]") << session.screenDump();
  send(session, "y");
  EXPECT_EQ(session.text(4, 11, 57), "                 FENWORTHINGTONCO                        ")
      << session.screenDump();
  // The device must receive the manual unchanged, followed by a form feed and a carriage return.
  EXPECT_EQ(fileBytes(device), manual + "\f\r");
  send(session, " ");
  leaveProgram(session);
}

}  // namespace
}  // namespace qz::test
