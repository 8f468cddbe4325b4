// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of prompts: starting prompt, movement, wrap, letters, Esc, hot keys and the screen.
#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "support/scripted.h"
#include "toolkit/menu.h"

namespace qz {
namespace {

constexpr std::uint8_t kStandard = 0x07;  // W/N
constexpr std::uint8_t kEnhanced = 0x1F;  // W+/B

// Five prompts on rows 5-9; the first has blanks in front, two begin with M/m.
const std::vector<std::string> kPrompts = {"  Addition", "Subtraction", "Multiplication", "Division", "more"};

// The colour pair makes unselected prompts draw as kStandard (0x07) and the highlighted one as
// kEnhanced (0x1F). Prompt i goes on row 5 + i at column 10, so prompt number n sits on row 4 + n,
// which promptAttr relies on.
void addFivePrompts(Context& ctx) {
  ctx.con.setColour("W/N,W+/B");
  for (std::size_t i = 0; i < kPrompts.size(); ++i) addPrompt(ctx, 5 + static_cast<int>(i), 10, kPrompts[i]);
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { addFivePrompts(rig.ctx); }
  // The menu takes its starting prompt from the bound CHOICE variable and writes the chosen number
  // back into it.
  int choose() { return choosePrompt(rig.ctx, bindState(rig.state, "CHOICE")); }
  // This reads the first cell of the prompt. For "  Addition" that cell is a blank, but the blank
  // still carries the prompt's attribute.
  std::uint8_t promptAttr(int number) const { return rig.con.cell(4 + number, 10).attr; }
  // The numbers of the prompts drawn in the enhanced colour.
  std::vector<int> enhancedPrompts() const {
    std::vector<int> out;
    for (int n = 1; n <= 5; ++n)
      if (promptAttr(n) == kEnhanced) out.push_back(n);
    return out;
  }

  test::TestRig rig;
};

// start is the value stored in CHOICE before the menu opens, and std::monostate means nothing is
// stored. keys are queued in order, and wrap sets the menuWrap mode. result is expected both as
// the return value and as the stored value.
struct MenuCase {
  const char* name;
  Value start;
  std::vector<int> keys;
  bool wrap;
  int result;
};

TEST(Menu, StartMovementWrapAndLetters) {
  using namespace keys;
  // PgUp and PgDn choose like Enter. A letter skips a prompt's leading blanks, so 'a' picks "
  // Addition". 'M' picks Multiplication (3) before "more" (5). A stored 9 is lowered to 5, and a
  // non-number start falls back to the first prompt.
  const MenuCase cases[] = {
      {"zero starts on the first", Number{0}, {kEnter}, false, 1},
      {"negative starts on the first", Number{-3}, {kEnter}, false, 1},
      {"a text starts on the first", std::string("3"), {kEnter}, false, 1},
      {"nothing stored starts on the first", std::monostate{}, {kEnter}, false, 1},
      {"9 of 5 starts on the last", Number{9}, {kEnter}, false, 5},
      {"3 starts on 3", Number{3}, {kEnter}, false, 3},
      {"Down and Right move on", Number{1}, {kDown, kRight, kEnter}, false, 3},
      {"Up and Left move back", Number{4}, {kUp, kLeft, kEnter}, false, 2},
      {"wrap: Up on the first reaches the last", Number{1}, {kUp, kEnter}, true, 5},
      {"wrap: Down on the last reaches the first", Number{5}, {kDown, kEnter}, true, 1},
      {"no wrap: Up on the first stays", Number{1}, {kUp, kLeft, kEnter}, false, 1},
      {"no wrap: Down on the last stays", Number{5}, {kDown, kRight, kEnter}, false, 5},
      {"Home and End", Number{3}, {kEnd, kEnter}, false, 5},
      {"Home", Number{3}, {kHome, kPgDn}, false, 1},
      {"PgUp chooses", Number{2}, {kPgUp}, false, 2},
      {"a letter after blanks matches", Number{4}, {'a'}, false, 1},
      {"upper-case key matches lower-case prompt", Number{1}, {'D'}, false, 4},
      {"two prompts match: the first wins", Number{1}, {'M'}, false, 3},
      {"lower-case key, lower-case prompt", Number{5}, {'m'}, false, 3},
      {"no match changes nothing", Number{2}, {'x', 'Z', kIns, kEnter}, false, 2},
      {"Esc gives 0", Number{2}, {kDown, kEsc}, false, 0},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh rig, so stored state, queued keys and screen contents never carry
    // over between cases.
    test::TestRig fresh;
    addFivePrompts(fresh.ctx);
    fresh.con.modes().menuWrap = c.wrap;
    if (!std::holds_alternative<std::monostate>(c.start)) fresh.state.set("CHOICE", c.start);
    for (int key : c.keys) fresh.terminal.key(key);
    int result = choosePrompt(fresh.ctx, bindState(fresh.state, "CHOICE"));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fresh.state.number("CHOICE"), c.result);
    // finished() proves every queued key was read, including the ignored 'x', 'Z' and Ins before
    // Enter.
    EXPECT_TRUE(fresh.terminal.finished());
    // The key that ended the menu stays recorded as the console's last key.
    EXPECT_EQ(fresh.con.lastKey(), c.keys.back());
  }
}

TEST_F(MenuTest, ChosenPromptStaysEnhancedOthersStandard) {
  rig.state.setNumber("CHOICE", 1);
  rig.terminal.key(keys::kDown).key(keys::kDown).key(keys::kEnter);
  EXPECT_EQ(choose(), 3);
  EXPECT_EQ(enhancedPrompts(), std::vector<int>{3});
  EXPECT_EQ(promptAttr(1), kStandard);
  // Columns 10-23 are the 14 characters of "Multiplication", on row 7 as prompt 3.
  EXPECT_EQ(test::rowText(rig.con, 7, 10, 23), "Multiplication");
  EXPECT_EQ(rig.con.row(), 23);
  EXPECT_EQ(rig.con.col(), 0);
  // The menu uses up the queued prompts, so none remain for the next one.
  EXPECT_TRUE(rig.pending.prompts.empty());
}

TEST_F(MenuTest, EscLeavesHighlightedPromptEnhancedAndStoresZero) {
  rig.state.setNumber("CHOICE", 2);
  rig.terminal.key(keys::kDown).key(keys::kEsc);
  EXPECT_EQ(choose(), 0);
  EXPECT_EQ(rig.state.number("CHOICE"), 0);
  // Esc stores 0, yet the prompt highlighted at that moment (3) keeps the enhanced colour.
  EXPECT_EQ(enhancedPrompts(), std::vector<int>{3});
  EXPECT_EQ(rig.con.lastKey(), keys::kEsc);
}

TEST_F(MenuTest, HighlightFollowsTheCurrentPromptWhileWaiting) {
  rig.state.setNumber("CHOICE", 4);
  std::vector<std::vector<int>> seen;
  // Each callback records the highlight at the moment the menu waits for its key, so it records
  // the state before that key acts. From 4: {4}, after Up {3}, after Home {1}.
  auto look = [&](int key) {
    return [&, key] {
      seen.push_back(enhancedPrompts());
      return key;
    };
  };
  rig.terminal.then(look(keys::kUp)).then(look(keys::kHome)).then(look(keys::kEnter));
  choose();
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{4}, {3}, {1}}));
}

TEST(Menu, CursorHiddenWhileWaitingAndRestoredAfter) {
  // Both starting states are tried, to show the cursor returns to its earlier state and not to a
  // fixed one.
  for (bool shownBefore : {true, false}) {
    test::TestRig rig;
    addFivePrompts(rig.ctx);
    rig.con.setCursor(shownBefore);
    // This starts true, so the check fails if the callback never runs.
    bool shownWhileWaiting = true;
    rig.terminal.then([&] {
      shownWhileWaiting = rig.con.cursorShown();
      return keys::kEnter;
    });
    choosePrompt(rig.ctx, bindState(rig.state, "CHOICE"));
    EXPECT_FALSE(shownWhileWaiting);
    EXPECT_EQ(rig.con.cursorShown(), shownBefore);
  }
}

TEST_F(MenuTest, PromptsAddedLaterBelongToTheNextMenu) {
  // End moves to prompt 5. While the menu waits for Enter, a prompt is added. The result is 5, not
  // 6, so the new prompt waits in pending for the next menu.
  rig.terminal.key(keys::kEnd);
  rig.terminal.then([&] {
    addPrompt(rig.ctx, 15, 0, "Later");
    return keys::kEnter;
  });
  EXPECT_EQ(choose(), 5);
  ASSERT_EQ(rig.pending.prompts.size(), 1u);
  EXPECT_EQ(rig.pending.prompts[0].text, "Later");
}

TEST_F(MenuTest, HotKeySeesHighlightedNumberAndItsValueBecomesCurrent) {
  std::vector<HotKeyCall> calls;
  std::vector<double> seenValues;
  rig.con.setHotKey(keys::kF1, [&](const HotKeyCall& call) {
    calls.push_back(call);
    seenValues.push_back(rig.state.number("CHOICE"));
    // After Down, the first F1 sees 2 and stores 9. That value becomes current but is lowered to
    // 5, so the second F1 sees 5 and stores 2, which Enter then chooses.
    rig.state.setNumber("CHOICE", seenValues.size() == 1 ? 9 : 2);
  });
  rig.state.setNumber("CHOICE", 1);
  rig.terminal.key(keys::kDown).key(keys::kF1).key(keys::kF1).key(keys::kEnter);
  // The variable is bound as "choice", but the hot key reports it as "CHOICE".
  int result = choosePrompt(rig.ctx, bindState(rig.state, "choice"), HelpTopic::kMainMenu);

  EXPECT_EQ(seenValues, (std::vector<double>{2, 5}));  // 9 was lowered to the last prompt
  EXPECT_EQ(result, 2);
  EXPECT_EQ(enhancedPrompts(), std::vector<int>{2});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].topic, HelpTopic::kMainMenu);
  EXPECT_EQ(calls[0].variable, "CHOICE");
}

TEST_F(MenuTest, HotKeyWithoutStatedTopicGetsTheGeneralOne) {
  std::optional<HelpTopic> topic;
  rig.con.setHotKey(keys::kF1, [&](const HotKeyCall& call) { topic = call.topic; });
  rig.terminal.key(keys::kF1).key(keys::kEnter);
  choose();
  EXPECT_EQ(topic, HelpTopic::kGeneral);
}

// With no prompts and no keys queued, the menu returns at once and still overwrites the stored 3
// with 0.
TEST(MenuEmpty, NoPromptsGivesZeroWithoutWaiting) {
  test::TestRig rig;
  rig.state.setNumber("CHOICE", 3);
  EXPECT_EQ(choosePrompt(rig.ctx, bindState(rig.state, "CHOICE")), 0);
  EXPECT_EQ(rig.state.number("CHOICE"), 0);
}

}  // namespace
}  // namespace qz
