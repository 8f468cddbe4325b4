// SPDX-License-Identifier: GPL-3.0-or-later
// The alert box: message lines and a row of choices in a framed box in the middle of the screen.
#include "toolkit/alert_box.h"

#include <algorithm>

#include "toolkit/interaction.h"
#include "toolkit/letters.h"

namespace qz {
namespace {

constexpr int kMaxWidth = 60;    // three quarters of the screen width
constexpr int kMargin = 4;       // the frame and one blank on each side
constexpr int kChoicePad = 4;    // each choice takes its length plus this
constexpr int kMaxLines = kRows - 4;

// Cuts one line into pieces no wider than `width`, at the last blank that keeps a piece inside.
void wrapInto(std::vector<std::string>& lines, std::string_view text, std::size_t width) {
  while (text.size() > width) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      lines.emplace_back(text.substr(0, width));
      text.remove_prefix(width);
    } else {
      lines.emplace_back(text.substr(0, cut));
      text.remove_prefix(cut + 1);
    }
  }
  lines.emplace_back(text);
}

// The message split at ';', each line wrapped to the inner width so that none crosses the frame.
std::vector<std::string> messageLines(std::string_view message) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = message.find(';', start);
    wrapInto(lines, message.substr(start, end == std::string_view::npos ? end : end - start), kMaxWidth - kMargin);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (lines.size() > static_cast<std::size_t>(kMaxLines)) lines.resize(kMaxLines);
  return lines;
}

int choicesWidth(const std::vector<std::string>& choices) {
  int width = 0;
  for (const std::string& choice : choices) width += static_cast<int>(choice.size()) + kChoicePad;
  return width;
}

// Where the box stands and what it shows.
struct AlertLayout {
  std::vector<std::string> lines;
  int top = 0, left = 0, bottom = 0, right = 0;

  AlertLayout(std::string_view message, const std::vector<std::string>& choices) : lines(messageLines(message)) {
    int content = choicesWidth(choices);
    for (const std::string& line : lines) content = std::max(content, static_cast<int>(line.size()));
    int width = std::min(content + kMargin, kMaxWidth);
    int height = static_cast<int>(lines.size()) + 4;
    top = (kRows - height) / 2;
    left = (kCols - width) / 2;
    bottom = top + height - 1;
    right = left + width - 1;
  }
  int width() const { return right - left + 1; }
  int centred(int length) const { return left + std::max(0, width() - length) / 2; }
};

void drawMessage(Console& console, const AlertLayout& box) {
  console.clearArea(box.top, box.left, box.bottom, box.right);
  console.box(box.top, box.left, box.bottom, box.right, FrameStyle::kSingle);
  for (std::size_t i = 0; i < box.lines.size(); ++i) {
    const std::string& line = box.lines[i];
    console.writeText(box.top + 1 + static_cast<int>(i), box.centred(static_cast<int>(line.size())), line);
  }
}

// The row of choices, each as " text " in the middle of its slot; the highlighted one enhanced.
void drawChoices(Console& console, const AlertLayout& box, const std::vector<std::string>& choices, int highlighted) {
  int col = box.centred(choicesWidth(choices));
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    std::string label = " " + choices[i] + " ";
    std::uint8_t attr = i == highlighted ? console.colours().enhanced : console.colours().standard;
    writeInAttribute(console, box.bottom - 1, col + 1, label, attr);
    col += static_cast<int>(choices[i].size()) + kChoicePad;
  }
}

// The first choice (1-based) the key picks, or 0.
int choiceForKey(const std::vector<std::string>& choices, int key) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (pickedByKey(choices[i], key)) return static_cast<int>(i) + 1;
  return 0;
}

// Waits for a choice: arrows and Tab move the highlight, Enter or a blank takes it, a letter
// takes its choice at once, Esc gives 0.
int chooseIn(Console& console, const AlertLayout& box, const std::vector<std::string>& choices) {
  int count = static_cast<int>(choices.size());
  int highlighted = 0;
  while (true) {
    drawChoices(console, box, choices, highlighted);
    int key = console.keyWait(0);
    if (key == keys::kEsc) return 0;
    if (count == 0) continue;
    if (key == keys::kRight || key == keys::kTab) highlighted = (highlighted + 1) % count;
    else if (key == keys::kLeft || key == keys::kShiftTab) highlighted = (highlighted + count - 1) % count;
    else if (key == keys::kEnter || key == ' ') return highlighted + 1;
    else if (int chosen = choiceForKey(choices, key)) return chosen;
  }
}

}  // namespace

int alertBox(Console& console, std::string_view message, const std::vector<std::string>& choices,
             bool colourScheme) {
  ColourKeeper colours(console);
  CursorKeeper cursor(console);
  int row = console.row(), col = console.col();
  AlertLayout box(message, choices);
  ScreenKeeper under(console, box.top, box.left, box.bottom, box.right);
  console.setColour(colourScheme ? "W+/R,W+/B" : "N/W,W+/N");
  console.setCursor(false);
  drawMessage(console, box);
  const int chosen = chooseIn(console, box, choices);
  console.moveTo(row, col);
  return chosen;
}

}  // namespace qz
