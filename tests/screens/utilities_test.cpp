// SPDX-License-Identifier: GPL-3.0-or-later
// The utilities menu: its screen, the remembered choice, the support page and printing dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/printer.h"
#include "screens/utilities.h"
#include "state/settings_file.h"
#include "support/editor_rig.h"

namespace qz::test {
namespace {

using namespace qz::keys;

// A printer that records its jobs; it can be made not ready, or made to refuse jobs.
class FakePrinter : public Printer {
 public:
  // ready() returns this flag, so setting it false makes the menu see a printer that is not ready.
  bool isReady = true;
  int refusals = 0;  // jobs to refuse before one is taken
  // Counts every ready() call, so tests can check that the menu asked exactly once, or never.
  int readyTests = 0;
  std::vector<std::string> jobs;
  // Counts every print() call, refused or taken, while jobs holds only the taken ones.
  int attempts = 0;

  bool ready() override {
    ++readyTests;
    return isReady;
  }
  // The first argument is ignored; only the job's bytes are recorded.
  PrintResult print(std::string_view, std::string_view bytes) override {
    ++attempts;
    // Each refusal uses up one count and stores nothing. With refusals = 1 the first attempt fails
    // and a retry succeeds, which gives attempts 2 and one job.
    if (refusals > 0) {
      --refusals;
      return {false, 0, "queue stopped"};
    }
    jobs.emplace_back(bytes);
    // A taken job returns a value-initialised PrintResult; the refusal above sets its first field
    // false and carries a reason text.
    return {};
  }
  // This text shows up in the print error message checked below, as in "Print error: fake".
  std::string where() const override { return "fake"; }
};

// UtilitiesRig adds a FakePrinter to EditorRig. run() builds a Context that carries that printer
// and takes the rest of its members from the rig, then runs the menu until the scripted keys make
// it return.
struct UtilitiesRig : EditorRig {
  FakePrinter printer;
  void run() {
    Context withPrinter{con, state, calls, failures, files, printer, pending};
    utilitiesMenu(withPrinter);
  }
};

// The manual written to disk by the tests; a printed job must equal these bytes followed by
// "\f\r".
const std::string kManual = "HOW TO PLAY\r\nPress a key.\r\n";

TEST(Utilities, MenuScreenAndEscReturnsWithoutChangingASetting) {
  UtilitiesRig rig;
  // A copy of the whole state, compared value by value after the run to show that Esc changed no
  // setting.
  const ProgramState before = rig.state;
  std::string screen;
  // The callback runs when the menu first waits for a key, and its return value answers that wait.
  rig.terminal.then([&] {
    screen = screenText(rig.con);
    EXPECT_EQ(rowText(rig.con, 12, 23, 56), " A - APPLICATION USAGE/SUPPORT    ");
    EXPECT_EQ(rowText(rig.con, 13, 23, 56), " B - MODIFY NUMBER DEFAULTS       ");
    EXPECT_EQ(rig.con.cell(12, 23).attr, 0x7E) << "first entry highlighted (GR+/W of C_2BOX)";
    EXPECT_EQ(rig.con.cell(13, 23).attr, 0x2F) << "W+/G of C_2BOX";
    EXPECT_EQ(rowText(rig.con, 11, 21, 21), "\u2554");
    EXPECT_EQ(rowText(rig.con, 14, 58, 58), "\u255D");
    EXPECT_EQ(rowText(rig.con, 24, 17, 30), "-SELECT Option") << "the ASSIST2 bar";
    EXPECT_EQ(rig.con.cell(11, 0).attr, 0x1F) << "rows 11-21 cleared in C_NORMAL";
    return kEsc;
  });
  rig.run();
  EXPECT_FALSE(screen.empty());
  // Esc leaves MCHOICE at 0; choosing A or B in the tests below stores 1 or 2.
  EXPECT_EQ(rig.state.number("MCHOICE"), 0);
  for (const auto& [name, value] : before.values()) EXPECT_EQ(rig.state.text(name), before.text(name)) << name;
  // Nothing was chosen, so no settings file may appear.
  EXPECT_FALSE(fileBytes(kSettingsFileName));
}

TEST(Utilities, MonochromeFillsTheMenuRowsWithTheShade) {
  UtilitiesRig rig;
  // SV_MONO is set before assignScheme, so the rebuilt scheme is the monochrome one the menu draws
  // with.
  rig.state.setText("SV_MONO", "Y");
  assignScheme(rig.state, false);
  rig.terminal.then([&] {
    std::string shade;
    for (int i = 0; i < 21; ++i) shade += "\u2592";
    // The shade must cover columns 0-20 of row 11 and reach column 79 of row 21, the corners of
    // the filled rows.
    EXPECT_EQ(rowText(rig.con, 11, 0, 20), shade);
    EXPECT_EQ(rowText(rig.con, 21, 79, 79), "\u2592");
    EXPECT_EQ(rowText(rig.con, 10, 0, 0), " ") << "row 10 is left alone";
    return kEsc;
  });
  rig.run();
}

// Both runs share one rig and its state. The first picks B by letter and leaves MCHOICE 2. The
// second starts with the highlight on B, and Enter opens the editor again.
TEST(Utilities, RemembersTheLastChoiceAndEntryBOpensTheEditor) {
  UtilitiesRig rig;
  // Script entries are used in the order of the waits: menu letter first, then the editor's screen
  // check.
  rig.terminal.key('b');
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 2, 2, 70), "                # OF     A-RANGE    B-RANGE   TIME                   ");
    return kEsc;
  });
  rig.run();
  EXPECT_EQ(rig.state.number("MCHOICE"), 2);
  EXPECT_FALSE(fileBytes(kSettingsFileName)) << "Esc in the editor writes nothing";

  rig.terminal.then([&] {
    EXPECT_EQ(rig.con.cell(13, 23).attr, 0x7E) << "the highlight starts on B";
    EXPECT_EQ(rig.con.cell(12, 23).attr, 0x2F);
    return kEnter;
  });
  // F7 answers the editor's wait after Enter opened it.
  rig.terminal.key(kF7);
  rig.run();
  EXPECT_TRUE(fileBytes(kSettingsFileName)) << "F7 in the editor saves";
}

TEST(Utilities, SupportPageWithoutAPrinterDeclared) {
  UtilitiesRig rig;
  // With SV_PRINT "N" the page opens at once even though manual.doc exists. The printer counters
  // staying at 0 show that there was no ready check and no attempt.
  rig.state.setText("SV_PRINT", "N");
  writeBytes("manual.doc", kManual);
  rig.terminal.key('a');
  rig.terminal.then([&] {
    // Expected text for columns 11-67 of the support window. Blank rows are 57 spaces, the width
    // of that span (67 - 11 + 1).
    const std::vector<std::pair<int, std::string>> page = {
        {4, "                 FENWORTHINGTONCO                        "},
        {5, "                 ****************                        "},
        {6, std::string(57, ' ')},
        {7, " As you might imagine, in writing an application this    "},
        {13, " program.                                                "},
        {16, " already written \"modules\" that just need to be          "},
        {18, " specific needs.                                         "},
        {20, std::string(57, ' ')},
    };
    for (const auto& [row, text] : page) EXPECT_EQ(rowText(rig.con, row, 11, 67), text) << row;
    EXPECT_EQ(rowText(rig.con, 21, 25, 53), " Press any key to continue...");
    EXPECT_EQ(rowText(rig.con, 3, 9, 9), "\u2554");
    EXPECT_EQ(rowText(rig.con, 21, 70, 70), "\u255D");
    EXPECT_EQ(rig.con.cell(7, 11).attr, 0x5E) << "C_HELP";
    return ' ';
  });
  rig.run();
  EXPECT_EQ(rig.state.number("MCHOICE"), 1);
  EXPECT_EQ(rig.printer.readyTests + rig.printer.attempts, 0);
  EXPECT_TRUE(rig.terminal.finished());
}

TEST(Utilities, NoDialogWithoutTheManual) {
  UtilitiesRig rig;
  // With no manual on disk, 'a' leads straight to the page, so the space answers the page's
  // any-key wait.
  rig.terminal.key('a').key(' ');
  rig.run();
  EXPECT_TRUE(rig.terminal.finished()) << "straight to the support page";

  // A directory whose name matches the manual in another letter case is not taken as the manual.
  std::filesystem::create_directory("Manual.doc");
  rig.terminal.key('a').key(' ');
  rig.run();
  EXPECT_TRUE(rig.terminal.finished()) << "a directory is not the manual";
  EXPECT_EQ(rig.printer.attempts, 0);
}

TEST(Utilities, OnlyYAtTheManualQuestionPrints) {
  struct Answer {
    const char* what;
    int key;
    bool prints;
  } answers[] = {{"y", 'y', true}, {"Y", 'Y', true}, {"n", 'n', false}, {"x", 'x', false},
                 {"Enter", kEnter, false}, {"Esc", kEsc, false}};
  for (const Answer& a : answers) {
    UtilitiesRig rig;
    writeBytes("MANUAL.DOC", kManual);  // the name's letter case does not matter
    rig.terminal.key('a');
    rig.terminal.then([&] {
      EXPECT_EQ(rowText(rig.con, 15, 27, 65), "WOULD YOU LIKE TO PRINT THE MANUAL? [N]") << a.what;
      EXPECT_EQ(rowText(rig.con, 23, 73, 77), "-HELP") << "the ASSIST4 bar";
      // confirm mode is off while the question is asked and back on once the support page returns.
      EXPECT_FALSE(rig.con.modes().confirm);
      return a.key;
    });
    rig.terminal.then([&] {
      EXPECT_EQ(rowText(rig.con, 4, 11, 67), "                 FENWORTHINGTONCO                        ") << a.what;
      for (int row = 13; row <= 17; ++row)  // where the dialog's shadow fell, beside the support text
        EXPECT_EQ(rig.con.cell(row, 68).attr, 0x5E) << "the dialog is gone, row " << row;
      EXPECT_EQ(rowText(rig.con, 23, 73, 77), "     ") << "the bar under the usage window is back";
      EXPECT_TRUE(rig.con.modes().confirm);
      return ' ';
    });
    rig.run();
    ASSERT_EQ(rig.printer.jobs.size(), a.prints ? 1u : 0u) << a.what;
    if (a.prints) {
      // The job is the manual bytes with a form feed and carriage return appended.
      EXPECT_EQ(rig.printer.jobs[0], kManual + "\f\r");
    }
    EXPECT_EQ(rig.state.text("PRTMAN"), a.prints ? "Y" : a.key == 'x' ? "X" : "N") << a.what;
    // No tones: the alert below sounds only when ready() is false.
    EXPECT_TRUE(rig.speaker.tones.empty());
    EXPECT_TRUE(rig.terminal.finished()) << a.what;
  }
}

TEST(Utilities, PrinterNotReadyWarnsOnceThenPrintsAnyway) {
  UtilitiesRig rig;
  rig.printer.isReady = false;
  writeBytes("manual.doc", kManual);
  rig.terminal.key('a').key('y');
  CellGrid underWarning;
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 20, 37, 59), "   PRINTER IS NOT READY");
    EXPECT_EQ(rowText(rig.con, 21, 37, 64), "PLEASE FIX AND PRESS ANY KEY");
    EXPECT_EQ(rowText(rig.con, 19, 35, 35), "\u2554");
    EXPECT_EQ(rig.con.cell(20, 40).attr, 0x4F) << "C_ERROR (W+/R)";
    EXPECT_TRUE(rig.printer.jobs.empty()) << "the warning comes before the job";
    return ' ';
  });
  // This space answers the support page shown after the job was sent.
  rig.terminal.key(' ');
  rig.run();
  ASSERT_EQ(rig.speaker.tones.size(), 3u);
  // Tone pairs are hertz and ticks. Each duration must lie within one tick of ticks ×
  // kTickSeconds; for example, 500 Hz must last 5 ticks, give or take one.
  const double expected[][2] = {{200, 2}, {500, 5}, {200, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.speaker.tones[i].hertz, expected[i][0]);
    EXPECT_NEAR(rig.speaker.tones[i].seconds, expected[i][1] * kTickSeconds, kTickSeconds);
  }
  EXPECT_EQ(rig.printer.readyTests, 1);
  EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{kManual + "\f\r"});
}

TEST(Utilities, RefusedPrintJobGoesToTheFailureHandler) {
  UtilitiesRig rig;
  rig.printer.refusals = 1;
  writeBytes("manual.doc", kManual);
  rig.terminal.key('a').key('y');
  rig.terminal.then([&] {
    std::string screen = screenText(rig.con);
    // The message line as specified, the printing system's reason on the next line.
    EXPECT_NE(screen.find("Error PRINTER/1  Print error: fake "), std::string::npos) << screen;
    EXPECT_NE(screen.find("queue stopped"), std::string::npos) << screen;
    // The reason must appear on its own line, not in parentheses after where().
    EXPECT_EQ(screen.find("fake (queue stopped)"), std::string::npos) << screen;
    // 'r' retries the job; since only one refusal was set, the second attempt is taken.
    return 'r';
  });
  rig.terminal.key(' ');
  rig.run();
  EXPECT_EQ(rig.printer.attempts, 2);
  EXPECT_EQ(rig.printer.jobs.size(), 1u);
}

TEST(Utilities, QuitInThePrintFailureEndsTheRunWithTheCallChain) {
  UtilitiesRig rig;
  rig.printer.refusals = 1;
  writeBytes("manual.doc", kManual);
  // 'q' at the failure prompt throws ProgramExit out of run(); FAIL is reached only if run()
  // returns normally.
  rig.terminal.key('a').key('y').key('q');
  try {
    rig.run();
    FAIL() << "Quit must end the run";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.errorText.find("\nError PRINTER/1  Print error: fake\nqueue stopped\n"), std::string::npos)
        << exit.errorText;
    // The error text also carries the call chain after the message lines.
    EXPECT_NE(exit.errorText.find("Called from MAINTAIN("), std::string::npos) << exit.errorText;
  }
}

}  // namespace
}  // namespace qz::test
