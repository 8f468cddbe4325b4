// The show-all listing: order of the pairs, skipped pairs, division form, wiping, Esc.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/colour.h"
#include "console/keys.h"
#include "drill/showall.h"
#include "support/scripted.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

using test::rowText;

// Before each test the fixture sets colour mode off and builds the scheme, so the attribute checks
// below rely on the colour scheme.
struct Listing : ::testing::Test {
  test::TestRig rig;

  void SetUp() override {
    rig.state.setText("SV_MONO", "N");
    assignScheme(rig.state, true);
  }

  // Choice 1 is addition, 2 subtraction, 3 multiplication and 4 division, as the tests below use
  // them. TSIGN is the sign text, and the last four values are the inclusive A and B ranges.
  void ranges(int choice, const std::string& sign, int aFrom, int aTo, int bFrom, int bTo) {
    ProgramState& s = rig.state;
    s.setNumber("CHOICE", choice);
    s.setText("TSIGN", sign);
    s.setNumber("TAFROM", aFrom);
    s.setNumber("TATO", aTo);
    s.setNumber("TBFROM", bFrom);
    s.setNumber("TBTO", bTo);
  }

  // Answers `count` waits with `key`, recording row 10 (columns 25-49) at each wait.
  std::vector<std::string> run(int count, int key = ' ') {
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i)
      rig.terminal.then([this, &shown, key] {
        shown.push_back(rowText(rig.con, 10, 25, 49));
        return key;
      });
    showall(rig.ctx);
    EXPECT_TRUE(rig.terminal.finished()) << "the listing ended before its last problem";
    return shown;
  }
};

// A problem line as the listing writes it over a blank row, padded to columns 25-49 (UTF-8 glyphs).
std::string line(const std::string& text) {
  std::size_t glyphs = 0;
  // A byte whose top two bits are not 10 starts a UTF-8 character. For example, "2 ÷ 1 =  2" is 11
  // bytes but 10 glyphs, so it gets 15 spaces. The text must be at most 25 glyphs.
  for (char ch : text) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return text + std::string(25 - glyphs, ' ');
}

// A varies fastest: with A 1..3 and B 1..2 the lines run 1+1, 2+1, 3+1, then 1+2, 2+2, 3+2.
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
  // Pairs with A below B (1-2, 1-3, 2-3) are dropped, and the operands are never swapped to rescue
  // them.
  ranges(2, "-", 1, 3, 2, 3);
  EXPECT_EQ(run(3), (std::vector<std::string>{line("2 - 2 =  0"), line("3 - 2 =  1"), line("3 - 3 =  0")}));
}

TEST_F(Listing, DivisionShowsProductOverDivisorAndSkipsZero) {
  // Each pair is shown as A×B ÷ B = A. B = 0 is skipped, so A 2..3 with B 0..2 leaves four lines.
  ranges(4, "\xF6", 2, 3, 0, 2);
  EXPECT_EQ(run(4), (std::vector<std::string>{line("2 ÷ 1 =  2"), line("3 ÷ 1 =  3"), line("4 ÷ 2 =  2"),
                                              line("6 ÷ 2 =  3")}));
}

TEST_F(Listing, DivisionSignIsWrittenByTheListingNotTakenFromTheSign) {
  ranges(4, "?", 5, 5, 3, 3);
  EXPECT_EQ(run(1), std::vector<std::string>{line("15 ÷ 3 =  5")});
}

TEST_F(Listing, TrailingBlanksWipeALongerEarlierProblem) {
  // "10 + 0 =  10" is 12 glyphs. The next line, "1 + 1 =  2", must match its fully padded form, so
  // the two extra cells were blanked.
  ranges(1, "+", 1, 10, 0, 1);
  std::vector<std::string> shown = run(20);
  EXPECT_EQ(shown[9], line("10 + 0 =  10"));
  EXPECT_EQ(shown[10], line("1 + 1 =  2"));
}

TEST_F(Listing, EscLeavesAtOnce) {
  ranges(1, "+", 0, 99, 0, 99);
  rig.terminal.key(keys::kEsc);
  // Esc answers the first wait, and row 10 still shows the first problem.
  showall(rig.ctx);  // a second wait would run out of script and throw
  EXPECT_EQ(rowText(rig.con, 10, 25, 38), "0 + 0 =  0    ");
}

TEST_F(Listing, EmptyListingsReturnAtOnceAfterTheWindowOpens) {
  for (auto [choice, aFrom, aTo, bFrom, bTo] :
       std::vector<std::array<int, 5>>{{1, 5, 4, 1, 2}, {1, 1, 2, 3, 2}, {2, 1, 3, 5, 9}, {4, 1, 3, 0, 0}}) {
    ranges(choice, "+", aFrom, aTo, bFrom, bTo);
    rig.con.clearScreen();
    showall(rig.ctx);  // no script: any wait would throw
    EXPECT_EQ(rowText(rig.con, 8, 12, 14), "╔══") << choice;
    EXPECT_EQ(rowText(rig.con, 24, 67, 77), "<Esc> -EXIT") << choice;
  }
}

TEST_F(Listing, ProblemInBoxColourAndSmallWindowOpenedAnewForEachProblem) {
  ranges(1, "+", 1, 2, 1, 1);
  std::uint8_t box4 = colourPairAttribute("W+/BG");
  std::uint8_t box2 = colourPairAttribute("W+/G");
  rig.terminal.then([this] {
    // The first answer paints over the small window in another colour. The second check finding
    // the frame redrawn shows the window is opened again for each problem.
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
  showall(rig.ctx);
  EXPECT_TRUE(rig.terminal.finished());
  // The listing leaves the console colour as it found it.
  EXPECT_EQ(rig.con.colour(), before);
}

}  // namespace
}  // namespace qz
