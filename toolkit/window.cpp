// SPDX-License-Identifier: GPL-3.0-or-later
// WINDOW grows a frame from the centre of its rectangle, with a drop shadow at each pass.
#include "toolkit/window.h"

#include <algorithm>
#include <string>

#include "toolkit/interaction.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// This attribute is laid over shadow cells whatever the window's own colours are.
constexpr std::uint8_t kShadowAttr = 7;

struct Rect {
  int top, left, bottom, right;
};

// The five values are packed in the order recolourByCodes reads them; row and column are passed
// 1-based because it subtracts one from each.
std::string recolourCodes(int row, int col, int rows, int cols, int attr) {
  return {static_cast<char>(row), static_cast<char>(col), static_cast<char>(rows), static_cast<char>(cols),
          static_cast<char>(attr)};
}

// The shadow: the bottom strip first, then the right strip.
void layShadow(Console& con, const Rect& r) {
  // For r = {5,10,15,40}: the bottom strip covers row 16, columns 12-41, and the right strip
  // covers rows 6-16, columns 41-42.
  recolourByCodes(con, recolourCodes(r.bottom + 2, r.left + 3, 1, r.right - r.left, kShadowAttr));
  recolourByCodes(con, recolourCodes(r.top + 2, r.right + 2, r.bottom - r.top + 1, 2, kShadowAttr));
}

void drawFrame(Console& con, const Rect& r, FrameStyle frame) {
  con.clearArea(r.top, r.left, r.bottom, r.right);
  con.box(r.top, r.left, r.bottom, r.right, frame);
}

}  // namespace

void recolourByCodes(Console& con, std::string_view codes) {
  // A code string shorter than five bytes changes nothing; each byte is read unsigned, 0-255.
  if (codes.size() < 5) return;
  auto code = [&](int i) { return static_cast<std::uint8_t>(codes[i]); };
  con.recolour(code(0) - 1, code(1) - 1, code(2), code(3), code(4));
}

void window(Context& ctx, int top, int left, int bottom, int right, std::string_view colours,
            FrameStyle frame) {
  Console& con = ctx.con;
  ColourKeeper colour(con);
  con.setColour(colours);
  // The frame starts as one cell at the integer centre; for 5,10,15,40 that is (10,25), and passes
  // = max(5,5,15,15) = 15.
  Rect cur{(top + bottom) / 2, (left + right) / 2, (top + bottom) / 2, (left + right) / 2};
  const int passes = std::max({cur.top - top, bottom - cur.bottom, cur.left - left, right - cur.right});
  // Each pass draws the current frame, then grows every side by one until it reaches its edge, so
  // sides that arrive first stop early; the grown frame gets its shadow now and is drawn on the
  // next pass.
  for (int pass = 1; pass <= passes; ++pass) {
    drawFrame(con, cur, frame);
    if (cur.top > top) --cur.top;
    if (cur.bottom < bottom) ++cur.bottom;
    if (cur.left > left) --cur.left;
    if (cur.right < right) ++cur.right;
    layShadow(con, cur);
    con.animationStep(pass, passes);
  }
  // This final draw frames the full rectangle, which matters even when passes is 0.
  Rect full{top, left, bottom, right};
  drawFrame(con, full, frame);
  layShadow(con, full);
  con.moveTo(top + 1, left + 1);
}

void openWindow(Context& ctx, int top, int left, int bottom, int right, ColourSlot slot, FrameStyle frame) {
  useColour(ctx, slot);
  // The keeper in window restores the colour setting that useColour made here, so the slot's
  // colours stay current after the window opens.
  window(ctx, top, left, bottom, right, slotColours(ctx.state, slot), frame);
}

}  // namespace qz
