// The console model: colour strings, drawing, conversions and the keyboard queue.
#include <gtest/gtest.h>

#include "screen/colour.h"
#include "screen/number_text.h"
#include "support/scripted.h"

namespace qz {
namespace {

TEST(ColourString, PairAttributes) {
  struct Case { const char* pair; int attr; };
  for (Case c : {Case{"W+/B", 31}, {"GR+/BG", 62}, {"N/W", 112}, {"W/N", 7}, {"N/W+", 120}, {"w+/b", 31},
                 {"+W/B", 31}, {"W/B*", 151}, {"RB/GR", 0x65}})
    EXPECT_EQ(colourPairAttribute(c.pair), c.attr) << c.pair;
}

}  // namespace
}  // namespace qz
