// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the five context help pages and the tests that choose one of them.
#include "screens/help_pages.h"

namespace qz {
namespace {

// Each line carries its own row and column and is written as is. The text keeps to rows 4 to 20,
// because the closing "Press any key" line goes at row 21 of the window, which spans rows 3 to 21
// and columns 9 to 70.
constexpr HelpLine kSetDefaultsLines[] = {
    {4, 11, "                  SET DEFAULTS HELP SCREEN               "},
    {5, 11, "                 **************************              "},
    {7, 11, " The number ranges you set here will limit the size of the"},
    {8, 11, " two numbers in the problems.  To provide you with more  "},
    {9, 11, " flexibility, you can control the first number in the    "},
    {10, 11, " problem (A-RANGE) as well as the second (B-RANGE).  For "},
    {11, 11, " example, if you want to concentrate on your 11 and 12   "},
    {12, 11, " times tables, set the A-RANGE to 0-12 and the B-RANGE to"},
    {13, 11, " 11-12.  That way, you will be presented with problems   "},
    {14, 11, " like 3 x 11, 7 x 11, 2 x 11, 4 x 12, 9 x 12, etc.       "},
    {16, 11, " NOTE:  You must set valid ranges like \"3-12\" (\"7-4\" is  "},
    {17, 11, " not acceptable) or you will not be able to go forward or"},
    {18, 11, " backward through the default entries.  Also, when setting"},
    {19, 11, " the subtraction defaults, you must set the B-RANGE to   "},
    {20, 11, " numbers larger than the A-RANGE so subtraction can occur."},
};
// Shown whenever the waiting field edits ANSWER, under any topic except set defaults.
constexpr HelpLine kAnswerLines[] = {
    {5, 11, "              ENTER THE ANSWER HELP SCREEN               "},
    {6, 11, "              ****************************               "},
    {8, 11, " You should enter the answer to the problem at this      "},
    {9, 11, " point.  It is generally easiest if you use the numeric  "},
    {10, 11, " keypad.  However, make sure you turn on the Num Lock    "},
    {11, 11, " key or the numbers will not register.  If you want to   "},
    {12, 11, " stop entering the answers, simply press the <Esc> key.  "},
};
// Reached through the activity menu's ECHOICE variable. That menu passes the main menu topic, so
// this page depends on the variable test coming before the topic test.
constexpr HelpLine kMathSelectionLines[] = {
    {4, 13, "              MATH SELECTION HELP SCREEN"},
    {5, 13, "              **************************"},
    {7, 13, "You can now select whether you want to be shown the   "},
    {8, 13, "answers (SHOW ALL PROBLEMS), practice what you have   "},
    {9, 13, "learned (UNLIMITED PROBLEMS) or test your ability to  "},
    {10, 13, "get all the right answers quickly (GO FOR THE PRIZE)  "},
};
// The exit question also runs its field under the main menu topic, and its variable SURE matches
// no variable test, so F1 there lands here too.
constexpr HelpLine kMainMenuLines[] = {
    {4, 13, "              MAIN MENU HELP SCREEN"},
    {5, 13, "              *********************"},
    {7, 13, "To select an option, you may either press the letter"},
    {8, 13, "corresponding to your choice, or you may move the"},
    {9, 13, "highlighted bar to your choice using the up and down"},
    {10, 13, "arrow keys (with <Num Lock> turned off.)"},
    {12, 13, "This HELP facility is available throughout the program"},
    {13, 13, "and may be called in at any time using the <F1> key."},
    {14, 13, "To exit the HELP facility, press any key and you will"},
    {15, 13, "be returned to the program at the point you left."},
};
// The fallback page for any topic and variable that no earlier test in chooseHelpPage matches.
constexpr HelpLine kGeneralLines[] = {
    {5, 30, " GENERAL HELP "},
    {6, 30, "**************"},
    {8, 14, "Due to our effort to provide you with the smallest"},
    {9, 14, "executable program possible, we have limited the"},
    {10, 14, "amount of help that is available on line."},
    {11, 14, "Unfortunately, this item was not covered.  Sorry."},
    {13, 14, "Please check the manual for specific instructions."},
    {14, 14, "If you are not able to figure out the issue,"},
    {15, 14, "please call us at (555) 214-3689.  Thanks."},
};

}  // namespace

// The tests run in a fixed order, so the first match decides. For example, the activity menu waits
// with topic kMainMenu and variable ECHOICE: the topic is not set defaults and the variable is not
// ANSWER, so the ECHOICE test returns kMathSelection before the main menu test is reached. The set
// defaults topic wins over every variable.
HelpPage chooseHelpPage(HelpTopic topic, std::string_view inputVariable) {
  if (topic == HelpTopic::kSetDefaults) return HelpPage::kSetDefaults;
  if (inputVariable == "ANSWER") return HelpPage::kAnswer;
  if (inputVariable == "ECHOICE") return HelpPage::kMathSelection;
  if (topic == HelpTopic::kMainMenu) return HelpPage::kMainMenu;
  return HelpPage::kGeneral;
}

// Each array becomes a span over its full length. The function keeps no state, and the spans point
// at constant arrays that live for the whole program.
std::span<const HelpLine> helpPageLines(HelpPage page) {
  switch (page) {
    case HelpPage::kSetDefaults:
      return kSetDefaultsLines;
    case HelpPage::kAnswer:
      return kAnswerLines;
    case HelpPage::kMathSelection:
      return kMathSelectionLines;
    case HelpPage::kMainMenu:
      return kMainMenuLines;
    case HelpPage::kGeneral:
      // kGeneral leaves the switch to share the final return with any value outside the enum, so
      // every input yields a page.
      break;
  }
  return kGeneralLines;
}

}  // namespace qz
