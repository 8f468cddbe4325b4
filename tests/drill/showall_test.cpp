// SPDX-License-Identifier: GPL-3.0-or-later
// The show-all listing: order of the pairs, skipped pairs, division form, wiping, Esc.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "console/colour.h"
#include "console/keys.h"
#include "drill/showall.h"
#include "state/catalogue.h"
#include "support/scripted.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

using test::rowText;

struct Listing : ::testing::Test {
  test::TestRig rig;
  ActivityParameters params;

  void SetUp() override {
    rig.state.setText("SV_MONO", "N");
    assignScheme(rig.state, true);
  }

  // The show-all ranges of the operation as its settings hold them (a bound that is no
  // number reads as 0), and the sign given.
  void ranges(int choice, const std::string& sign, double aFrom, double aTo, double bFrom, double bTo) {
    const char* code = kOperationCodes[choice - 1];
    rig.state.setNumber("CHOICE", choice);
    rig.state.setNumber("ECHOICE", 1);
    rig.state.setNumber(rangeSettingName('C', code, RangeEnd::kFrom), aFrom);
    rig.state.setNumber(rangeSettingName('C', code, RangeEnd::kTo), aTo);
    rig.state.setNumber(rangeSettingName('D', code, RangeEnd::kFrom), bFrom);
    rig.state.setNumber(rangeSettingName('D', code, RangeEnd::kTo), bTo);
    params = activityParameters(rig.state);
    params.sign = sign;
  }

  // Answers `count` waits with `key`, recording row 10 (columns 25-49) at each wait.
  std::vector<std::string> run(int count, int key = ' ') {
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i)
      rig.terminal.then([this, &shown, key] {
        shown.push_back(rowText(rig.con, 10, 25, 49));
        return key;
      });
    listAllProblems(rig.ctx, params);
    EXPECT_TRUE(rig.terminal.finished()) << "the listing ended before its last problem";
    return shown;
  }
};

// A problem line as the listing writes it over a blank row, padded to columns 25-49 (UTF-8 glyphs).
std::string line(const std::string& text) {
  std::size_t glyphs = 0;
  for (char ch : text) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return text + std::string(25 - glyphs, ' ');
}

TEST_F(Listing, SecondNumberOuterFirstNumberInner) {
  ranges(1, "+", 1, 3, 1, 2);
  EXPECT_EQ(run(6), (std::vector<std::string>{line("1 + 1 =  2"), line("2 + 1 =  3"), line("3 + 1 =  4"),
                                              line("1 + 2 =  3"), line("2 + 2 =  4"), line("3 + 2 =  5")}));
}

TEST_F(Listing, MultiplicationUsesItsSign) {
  ranges(3, "x", 0, 1, 7, 7);
  EXPECT_EQ(run(2), (std::vector<std::string>{line("0 x 7 =  0"), line("1 x 7 =  7")}));
}

TEST_F(Listing, SubtractionSkipsPairsBelowZeroWithoutSwapping) {
  ranges(2, "-", 1, 3, 2, 3);
  EXPECT_EQ(run(3), (std::vector<std::string>{line("2 - 2 =  0"), line("3 - 2 =  1"), line("3 - 3 =  0")}));
}

TEST_F(Listing, DivisionShowsProductOverDivisorAndSkipsZero) {
  ranges(4, "\xF6", 2, 3, 0, 2);
  EXPECT_EQ(run(4), (std::vector<std::string>{line("2 ÷ 1 =  2"), line("3 ÷ 1 =  3"), line("4 ÷ 2 =  2"),
                                              line("6 ÷ 2 =  3")}));
}

TEST_F(Listing, DivisionSignIsWrittenByTheListingNotTakenFromTheSign) {
  ranges(4, "?", 5, 5, 3, 3);
  EXPECT_EQ(run(1), std::vector<std::string>{line("15 ÷ 3 =  5")});
}

TEST_F(Listing, TrailingBlanksWipeALongerEarlierProblem) {
  ranges(1, "+", 1, 10, 0, 1);
  std::vector<std::string> shown = run(20);
  EXPECT_EQ(shown[9], line("10 + 0 =  10"));
  EXPECT_EQ(shown[10], line("1 + 1 =  2"));
}

// Every small range, reversed ones too, lists exactly the pairs of the plain double loop.
TEST_F(Listing, SmallRangesListEveryPairOfThePlainLoop) {
  const char* const signs[] = {"", "+", "-", "x", "\xF6"};
  const int bounds[] = {0, 1, 3};
  for (int choice = 1; choice <= 4; ++choice)
    for (int aFrom : bounds)
      for (int aTo : bounds)
        for (int bFrom : bounds)
          for (int bTo : bounds) {
            std::vector<std::string> expected;
            for (int b = bFrom; b <= bTo; ++b)
              for (int a = aFrom; a <= aTo; ++a) {
                if ((choice == 2 && a < b) || (choice == 4 && b == 0)) continue;
                const int result = choice == 1 ? a + b : choice == 2 ? a - b : a * b;
                expected.push_back(choice == 4 ? line(std::to_string(a * b) + " ÷ " + std::to_string(b) + " =  " +
                                                      std::to_string(a))
                                               : line(std::to_string(a) + " " + signs[choice] + " " +
                                                      std::to_string(b) + " =  " + std::to_string(result)));
              }
            ranges(choice, signs[choice], aFrom, aTo, bFrom, bTo);
            EXPECT_EQ(run(static_cast<int>(expected.size())), expected)
                << choice << ": " << aFrom << ".." << aTo << ", " << bFrom << ".." << bTo;
          }
}

// Bounds only a hand-edited settings file can hold: the listing either ends at once or shows a
// problem and waits, and each key moves it on.
TEST_F(Listing, AbsurdBoundsNeverSpinAndEachKeyMovesOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int choice;
    double aFrom, aTo, bFrom, bTo;
    std::vector<int> keys;  // the waits the listing makes, answered with these keys
    const char* first;      // the first problem shown, when one is checked
  };
  const Case cases[] = {
      {1, 0, -1, 0, 1e300, {}, nullptr},                 // no first number at all
      {2, 0, 5, 10, 1e300, {}, nullptr},                 // every second number above every first
      {4, -1e300, 1e300, 0, 0, {}, nullptr},             // only the zero divisor
      {1, nan, 5, 1, 2, {keys::kEsc}, "0 + 1 =  1"},  // a bound that is no number counts as 0
      {3, 1, 2, nan, nan, {' ', ' '}, "1 x 0 =  0"},
      {2, -1e300, 1e300, 0, 1e300, {keys::kEsc}, "0 - 0 =  0"},
      {2, 0, 1e300, -1e300, -1e300, {' ', keys::kEsc}, nullptr},
      {1, 1e300, 1e300, 1e300, 1e300, {' '}, nullptr},   // a step of 1 no longer changes 1e300
      {1, 1e17, 1e17 + 1, 0, 0, {' '}, nullptr},
      {3, -inf, inf, -inf, inf, {' '}, "0 x 0 =  0"},
      {3, -1e300, 1e300, -1e300, 1e300, {' ', ' ', keys::kEsc}, nullptr},
      {4, -1e300, -1e300, -1e300, 1e300, {keys::kEsc}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choice << ": " << c.aFrom << ".." << c.aTo << ", " << c.bFrom << ".." << c.bTo);
    ranges(c.choice, c.choice == 2 ? "-" : c.choice == 3 ? "x" : "+", c.aFrom, c.aTo, c.bFrom, c.bTo);
    std::vector<std::string> shown;
    for (int key : c.keys)
      rig.terminal.then([this, &shown, key] {
        shown.push_back(rowText(rig.con, 10, 25, 49));
        return key;
      });
    EXPECT_NO_THROW(listAllProblems(rig.ctx, params));  // one wait more than scripted throws
    EXPECT_TRUE(rig.terminal.finished());
    if (c.first) {
      EXPECT_EQ(shown.at(0), line(c.first));
    }
  }
}

TEST_F(Listing, EscLeavesAtOnce) {
  ranges(1, "+", 0, 99, 0, 99);
  rig.terminal.key(keys::kEsc);
  listAllProblems(rig.ctx, params);  // a second wait would run out of script and throw
  EXPECT_EQ(rowText(rig.con, 10, 25, 38), "0 + 0 =  0    ");
}

TEST_F(Listing, EmptyListingsReturnAtOnceAfterTheWindowOpens) {
  for (auto [choice, aFrom, aTo, bFrom, bTo] :
       std::vector<std::array<int, 5>>{{1, 5, 4, 1, 2}, {1, 1, 2, 3, 2}, {2, 1, 3, 5, 9}, {4, 1, 3, 0, 0}}) {
    ranges(choice, "+", aFrom, aTo, bFrom, bTo);
    rig.con.clearScreen();
    listAllProblems(rig.ctx, params);  // no script: any wait would throw
    EXPECT_EQ(rowText(rig.con, 8, 12, 14), "╔══") << choice;
    EXPECT_EQ(rowText(rig.con, 24, 67, 77), "<Esc> -EXIT") << choice;
  }
}

TEST_F(Listing, ProblemInBoxColourAndSmallWindowOpenedAnewForEachProblem) {
  ranges(1, "+", 1, 2, 1, 1);
  std::uint8_t box4 = colourPairAttribute("W+/BG");
  std::uint8_t box2 = colourPairAttribute("W+/G");
  rig.terminal.then([this] {
    rig.con.setColour("W/N");
    rig.con.clearArea(15, 25, 17, 53);  // whatever covers the small window is drawn over
    return ' ';
  });
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 15, 25, 53), "┌───────────────────────────┐");
    EXPECT_EQ(rowText(rig.con, 16, 27, 51), "Press any key to continue");
    EXPECT_EQ(rig.con.cell(16, 27).attr, box2);
    EXPECT_EQ(rig.con.cell(10, 25).attr, box4);
    EXPECT_EQ(rig.con.cell(10, 34).attr, box4);
    return ' ';
  });
  std::string before = rig.con.colour();
  listAllProblems(rig.ctx, params);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.con.colour(), before);
}

}  // namespace
}  // namespace qz
