// SPDX-License-Identifier: GPL-3.0-or-later
// The first run: display-type choice, printer question, defaults written, hint screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/colour.h"
#include "screens/first_run.h"
#include "screens/program.h"
#include "state/catalogue.h"
#include "state/settings_file.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Turns a colour-pair text such as "W+/BG" into its cell attribute byte, so expectations are
// written in the same notation the settings use.
std::uint8_t attr(const char* pair) { return colourPairAttribute(pair); }

// Runs in an empty directory of its own, with SETUP's first part done for the terminal.
class FirstRun : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary working directory, so the settings file starts absent and the
  // Esc test can check that the directory is still empty afterwards.
  test::TempWorkDir dir_{"qz-first-run"};

  // Sets up the state the first run starts from: the terminal reports colour or not, SV_MONO is
  // set to the opposite letter ("N" for a colour terminal), and the scheme is built from that, so
  // the first screens already use colour or monochrome attributes.
  void startOn(bool colourTerminal) {
    rig.terminal.colours = colourTerminal;
    rig.state.setText("SV_MONO", colourTerminal ? "N" : "Y");
    setupScheme(rig.ctx);
  }

  void run() {
    // The guard puts SETUP on the call chain for the whole call, so any error text raised inside
    // lists SETUP as a caller, as the unwritable-file test expects.
    ProcGuard proc(rig.calls, "SETUP", std::source_location::current());
    firstRunSetup(rig.ctx);
  }

  // The settings as the written file holds them, loaded into a fresh state.
  ProgramState savedSettings() {
    // A separate rig keeps the running state out of the check, so only what loadSettings reads
    // back from the written file appears.
    test::TestRig fresh;
    loadSettings(fresh.ctx, kSettingsFileName);
    return fresh.state;
  }

  // The grid's text takes an inclusive end column, hence col + length - 1; for example, textAt(2,
  // 6, 23) reads columns 6 to 28.
  std::string textAt(int row, int col, int length) const { return rig.con.grid().text(row, col, col + length - 1); }

  test::TestRig rig;
};

// Colour terminal: the choice screen ignores 'x', lower-case 'l' picks the left (colour) side, 'n'
// answers the printer question, and Esc closes the hint.
TEST_F(FirstRun, ColourDisplayChoiceShowsBothPanelsAndTakesLowerCaseL) {
  startOn(true);
  bool choiceShown = false, printerShown = false, hintShown = false;
  // Each then() step runs when the program waits for a key, checks the screen and returns the key
  // to feed, while key() feeds a key with no checks; the three flags prove each step really ran.
  rig.terminal
      .then([&] {
        choiceShown = true;
        EXPECT_EQ(textAt(2, 6, 23), "I have detected a color");
        EXPECT_EQ(rig.con.cell(2, 6).attr, attr("W+/BG"));
        EXPECT_EQ(rig.con.cell(1, 4), (Cell{0xDA, attr("W+/BG")}));
        EXPECT_EQ(textAt(13, 6, 22), "to read.  The right   ");
        EXPECT_EQ(rig.con.cell(13, 6).attr, attr("W+/R"));
        EXPECT_EQ(textAt(20, 6, 23), "Press \"L\" for this side");
        EXPECT_EQ(rig.con.cell(20, 6).attr, attr("W+/G"));
        EXPECT_EQ(textAt(7, 46, 22), "to read in monochrome.");
        EXPECT_EQ(rig.con.cell(7, 46).attr, attr("N/W"));
        EXPECT_EQ(rig.con.cell(16, 46).attr, attr("N/W+"));
        EXPECT_EQ(textAt(20, 46, 23), "Press \"R\" for this side");
        EXPECT_EQ(rig.con.cell(21, 71), (Cell{0xD9, attr("N/W+")}));
        EXPECT_EQ(textAt(23, 38, 3), "[ ]");
        EXPECT_EQ(rig.con.cell(23, 38).attr, attr("N/W+"));
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{' ', attr("W+/B")}));
        // 'x' is neither L, R nor Esc, so the choice screen keeps waiting, and the 'l' that
        // follows is what selects.
        return 'x';
      })
      .key('l')
      .then([&] {
        printerShown = true;
        EXPECT_EQ(textAt(4, 17, 42), "DO YOU HAVE A PRINTER CONNECTED (Y/N)? [Y]");
        EXPECT_EQ(rig.con.cell(3, 15), (Cell{0xC9, attr("W+/BG")}));
        EXPECT_EQ(rig.con.cell(4, 57).attr, attr("W+/R")) << "the field in the enhanced colour of C_4BOX";
        EXPECT_EQ(textAt(23, 73, 5), "-HELP");
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{' ', attr("W+/B")}));
        // The cursor is visible while the printer field takes input.
        EXPECT_TRUE(rig.con.cursorShown());
        return 'n';
      })
      .then([&] {
        hintShown = true;
        EXPECT_EQ(textAt(7, 14, 30), "                  HELPFUL HINT");
        EXPECT_EQ(textAt(12, 14, 50), "menu and then review the APPLICATION USAGE/SUPPORT");
        EXPECT_EQ(rig.con.cell(13, 14).attr, attr("GR+/RB"));
        EXPECT_EQ(textAt(17, 26, 25), "Press any key to continue");
        EXPECT_EQ(rig.con.cell(17, 26).attr, attr("W+/G"));
        // Any key closes the hint; Esc is used here to show that it does not end the program,
        // unlike Esc at the display choice.
        return keys::kEsc;
      });
  run();
  EXPECT_TRUE(choiceShown && printerShown && hintShown);
  // finished() shows every scripted key was used, so no screen was skipped or asked twice.
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.text("SV_MONO"), "N");
  // The left side keeps the colour scheme built in startOn; each of these entries holds two pairs
  // separated by a comma.
  EXPECT_EQ(rig.state.text("C_5BOX"), "W+/GR,W+/BG");
  EXPECT_EQ(rig.state.text("C_HELP"), "GR+/RB,W+/R");
  // Confirm mode is on once the first run is over.
  EXPECT_TRUE(rig.con.modes().confirm);

  ProgramState saved = savedSettings();
  // The written file holds 67 values, and the loop requires every catalogue setting to be present
  // and each one with a first-run default to hold that default.
  EXPECT_EQ(saved.values().size(), 67u);
  for (const Setting& setting : settingsCatalogue()) {
    const Value* value = saved.find(setting.name);
    ASSERT_NE(value, nullptr) << setting.name;
    if (setting.firstRunDefault) {
      EXPECT_TRUE(*value == *setting.firstRunDefault) << setting.name;
    }
  }
  // SV_MONO follows the colour choice and SV_PRINT the 'n' answer.
  EXPECT_EQ(saved.text("SV_MONO"), "N");
  EXPECT_EQ(saved.text("SV_PRINT"), "N");
}

// On a colour terminal 'R' switches to monochrome at once: the printer question is already drawn
// with monochrome attributes over the shaded background.
TEST_F(FirstRun, RightSideKeepsTheFirstRunMonochromeSetForTheRestOfTheRun) {
  startOn(true);
  rig.terminal.key('R')
      .then([&] {
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{0xB1, attr("N/W+")}));
        EXPECT_EQ(rig.con.cell(3, 15), (Cell{0xC9, attr("N/W")}));
        // Enter takes the field's default, Y, which is what reaches SV_PRINT.
        return keys::kEnter;
      })
      .key(' ');
  run();
  EXPECT_EQ(rig.state.text("SV_MONO"), "Y");
  // The monochrome C_5BOX holds a single pair, while C_1BOX still holds two.
  EXPECT_EQ(rig.state.text("C_5BOX"), "N/W+");
  EXPECT_EQ(rig.state.text("C_1BOX"), "N/W+,W/N");
  // Each savedSettings() call reloads the file into a fresh rig.
  EXPECT_EQ(savedSettings().text("SV_MONO"), "Y");
  EXPECT_EQ(savedSettings().text("SV_PRINT"), "Y");
}

// Esc at the display choice ends the program through ProgramExit with status 0, before any
// settings file is created.
TEST_F(FirstRun, EscAtTheDisplayChoiceEndsTheProgramAndWritesNothing) {
  startOn(true);
  rig.terminal.key(keys::kEsc);
  try {
    run();
    FAIL() << "the program should have ended";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  // The working directory is the fixture's own temporary one, so an empty directory means no
  // settings file was written.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
  // The sample panels are cleared away, as the main menu's exit clears its screen.
  EXPECT_EQ(test::screenText(rig.con).find_first_not_of(" \n"), std::string::npos) << test::screenDump(rig.con);
}

// A monochrome terminal gets no display choice: the first wait is the printer question, drawn over
// the shaded monochrome background with a line at row 22.
TEST_F(FirstRun, MonochromeTerminalGoesStraightToThePrinterQuestion) {
  startOn(false);
  rig.terminal
      .then([&] {
        EXPECT_EQ(textAt(4, 17, 39), "DO YOU HAVE A PRINTER CONNECTED (Y/N)? ");
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{0xB1, attr("N/W+")}));
        EXPECT_EQ(rig.con.cell(21, 79), (Cell{0xB1, attr("N/W+")}));
        EXPECT_EQ(rig.con.cell(22, 0), (Cell{0xC4, attr("N/W")}));
        return 'y';
      })
      .key(' ');
  run();
  ProgramState saved = savedSettings();
  EXPECT_EQ(saved.text("SV_MONO"), "Y");
  EXPECT_EQ(saved.text("SV_PRINT"), "Y");
  EXPECT_EQ(rig.state.text("C_5BOX"), "N/W+,W/N") << "the start-up scheme stays";
}

// Drives createFirstSettings directly for each key sequence and reads SV_PRINT back from the file.
TEST_F(FirstRun, PrinterAnswerWrittenToTheFile) {
  struct Case {
    std::vector<int> keys;
    const char* saved;
  };
  // Enter and Esc both keep the default Y. A stray '7' is ignored, a stray 'x' followed by Enter
  // does not finish the question, so the later 'n' still counts, and a stray key followed by Esc
  // gives Y.
  const Case cases[] = {
      {{'n'}, "N"},
      {{'Y'}, "Y"},
      {{keys::kEnter}, "Y"},
      {{keys::kEsc}, "Y"},
      {{'7', 'x', keys::kEnter, 'n'}, "N"},
      {{'x', keys::kEsc}, "Y"},
  };
  startOn(false);
  for (const Case& c : cases) {
    // Removing the file before each case means the value read back comes from this case's write
    // alone.
    fs::remove(kSettingsFileName);
    for (int key : c.keys) rig.terminal.key(key);
    // The space closes the hint that follows the question.
    rig.terminal.key(' ');
    {
      // COPYSCRN is pushed as the caller, matching the chain the unwritable-file test expects.
      ProcGuard proc(rig.calls, "COPYSCRN", std::source_location::current());
      createFirstSettings(rig.ctx);
    }
    EXPECT_TRUE(rig.terminal.finished()) << "keys left over for answer " << c.saved;
    EXPECT_EQ(savedSettings().text("SV_PRINT"), c.saved);
  }
}

TEST_F(FirstRun, SettingsFileThatCannotBeWrittenGoesToTheAlertBoxAndQuitEndsWithStatus1) {
  // A directory with the settings file's name makes creating the file fail.
  fs::create_directory(kSettingsFileName);
  startOn(false);
  bool alertShown = false;
  // 'n' answers the printer question; the next wait is the alert box, where 'q' quits.
  rig.terminal.key('n').then([&] {
    alertShown = test::screenText(rig.con).find("Create error") != std::string::npos;
    return 'q';
  });
  try {
    run();
    FAIL() << "Quit should have ended the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    // The error text lists the procedures on the call chain, and all three must appear.
    EXPECT_NE(exit.errorText.find("Called from CREABASE("), std::string::npos) << exit.errorText;
    EXPECT_NE(exit.errorText.find("Called from COPYSCRN("), std::string::npos) << exit.errorText;
    EXPECT_NE(exit.errorText.find("Called from SETUP("), std::string::npos) << exit.errorText;
  }
  EXPECT_TRUE(alertShown);
}

// The whole start: QUIZL from an empty directory through the first run to the main screen.
class StartUp : public FirstRun {
 protected:
  // Runs QUIZL to its end; the exit status.
  int runQuizl() {
    // runMainProcedure is expected to end through ProgramExit; the status and error text are taken
    // from it.
    try {
      runMainProcedure(rig.ctx);
    } catch (const ProgramExit& exit) {
      // Kept so a test can inspect the message after runQuizl returns.
      errorText = exit.errorText;
      return exit.status;
    }
  }
  std::string errorText;
};

// Monochrome terminal with a stale field already pending. F1 at the printer question must show
// general help, so help is bound before the first question, and the stale field must be thrown
// away unread.
TEST_F(StartUp, HelpIsBoundAndStaleFieldsAreGoneBeforeTheFirstQuestion) {
  rig.terminal.colours = false;
  std::string stale = "stale";
  // The stale field is bound to `stale`, so if it were ever run the string could change.
  rig.pending.getList.push_back(PendingField{0, 0, bindText("STALE", stale), {}, {}});
  rig.terminal.key(keys::kF1)
      .then([&] {
        // F1 at the printer question brings up the general help page.
        EXPECT_EQ(textAt(5, 30, 14), " GENERAL HELP ");
        return keys::kEsc;
      })
      .key('n')
      .key(' ')
      .then([&] {
        // After 'n' and the space that closes the hint, the main screen shows its title and an
        // empty board row.
        EXPECT_EQ(textAt(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>");
        EXPECT_EQ(textAt(15, 5, 16), "NONE YET        ");
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{0xB1, attr("N/W+")}));
        // Esc at the main menu opens the exit question, which 'y' answers so the run ends with
        // status 0.
        return keys::kEsc;
      })
      .key('y');
  EXPECT_EQ(runQuizl(), 0);
  // The stale field's variable is untouched, so its pending list was cleared rather than run.
  EXPECT_EQ(stale, "stale");
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(savedSettings().text("SV_PRINT"), "N");
}

// A settings file is written first, so QUIZL starts from it instead of running the first-run
// screens.
TEST_F(StartUp, StoredMonochromeInAnyLetterCaseWinsOverAColourTerminal) {
  {
    test::TestRig writer;
    assignDefaults(writer.state);
    writer.state.setText("SV_MONO", "Y");
    writer.state.setText("SV_PRINT", "N");
    writer.state.setText("SV_NAME3", "CARL");
    // Only settings whose names match SV* are written.
    saveSettings(writer.ctx, "sys.cfg", "SV*");
  }
  rig.terminal
      .then([&] {
        EXPECT_EQ(rig.con.cell(0, 0), (Cell{0xB1, attr("N/W+")}));
        EXPECT_EQ(rig.con.cell(2, 27).attr, attr("N/W+"));
        // The third board row shows the stored SV_NAME3 followed by a blank.
        EXPECT_EQ(textAt(17, 5, 5), "CARL ");
        // The cursor is hidden while the main menu waits.
        EXPECT_FALSE(rig.terminal.lastCursorShown);
        return keys::kEsc;
      })
      .key('Y');
  EXPECT_EQ(runQuizl(), 0);
  // After the confirmed exit, CHKRES holds "Y".
  EXPECT_EQ(rig.state.text("CHKRES"), "Y");
}

TEST_F(StartUp, FailedFirstSaveShowsTheAlertBoxInThePresentationChosen) {
  // The same unwritable-file setup, but 'r' picks the monochrome side before 'n', so the alert box
  // must be drawn in monochrome attributes.
  fs::create_directory(kSettingsFileName);
  rig.terminal.key('r').key('n').then([&] {
    // A cell at the middle of the screen, inside the alert box.
    EXPECT_EQ(rig.con.cell(12, 40).attr, attr("N/W")) << test::screenDump(rig.con);
    return 'Q';
  });
  EXPECT_EQ(runQuizl(), 1);
  // The message names the file in upper case.
  EXPECT_NE(errorText.find("Create error: SYS.CFG"), std::string::npos) << errorText;
  // The "Called from" lines run from the innermost procedure out: CREABASE comes before COPYSCRN,
  // and SETUP before QUIZL.
  const std::size_t createFirstSettings = errorText.find("Called from CREABASE(");
  const std::size_t quizl = errorText.find("Called from QUIZL(");
  ASSERT_NE(createFirstSettings, std::string::npos) << errorText;
  EXPECT_LT(createFirstSettings, errorText.find("Called from COPYSCRN("));
  EXPECT_LT(errorText.find("Called from SETUP("), quizl);
}

}  // namespace
}  // namespace qz
