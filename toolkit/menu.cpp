// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of prompts: arrows, Home/End, first letters, Enter and hot keys over the pending prompts.
#include "toolkit/menu.h"

#include <cmath>
#include <utility>
#include <vector>

#include "toolkit/interaction.h"
#include "toolkit/letters.h"

namespace qz {
namespace {

// The prompt number (1..count) a variable value starts on: below 1 or not a number gives
// the first, above the count the last.
int promptNumberFrom(double value, int count) {
  if (std::isnan(value) || value < 1) return 1;
  if (value > count) return count;
  return static_cast<int>(value);
}

int startingPrompt(const Binding& variable, int count) {
  if (!variable.numeric || !variable.getNumber) return 1;
  return promptNumberFrom(variable.getNumber(), count);
}

// The first prompt (1-based) the key picks, or 0.
int promptForKey(const std::vector<Prompt>& prompts, int key) {
  for (std::size_t i = 0; i < prompts.size(); ++i)
    if (pickedByKey(prompts[i].text, key)) return static_cast<int>(i) + 1;
  return 0;
}

// One menu over its prompts; `current` is 1-based.
class Menu {
 public:
  Menu(Console& console, std::vector<Prompt> prompts, const Binding& variable, HotKeyCall hotKeyCall)
      : con_(console), prompts_(std::move(prompts)), variable_(variable), hotKeyCall_(std::move(hotKeyCall)) {}

  int run() {
    int count = static_cast<int>(prompts_.size());
    current_ = startingPrompt(variable_, count);
    bool chosen = false;
    while (true) {
      draw(current_, con_.colours().enhanced);
      if (chosen) return current_;
      int passStart = current_;
      Step step = apply(con_.keyWait(0));
      if (step == Step::kEscape) return 0;
      chosen = step == Step::kChosen;
      draw(passStart, con_.colours().standard);
    }
  }

 private:
  void draw(int number, std::uint8_t attr) {
    const Prompt& p = prompts_[number - 1];
    writeInAttribute(con_, p.row, p.col, p.text, attr);
  }

  enum class Step { kMoved, kChosen, kEscape };

  // Applies one key: a hot key, a movement, a choice or Esc.
  Step apply(int key) {
    int count = static_cast<int>(prompts_.size());
    bool wrap = con_.modes().menuWrap;
    if (const HotKeyAction* action = con_.hotKey(key)) {
      runHotKey(*action);
      return Step::kMoved;
    }
    switch (key) {
      case keys::kUp:
      case keys::kLeft:
        current_ = current_ > 1 ? current_ - 1 : (wrap ? count : 1);
        return Step::kMoved;
      case keys::kDown:
      case keys::kRight:
        current_ = current_ < count ? current_ + 1 : (wrap ? 1 : count);
        return Step::kMoved;
      case keys::kHome:
        current_ = 1;
        return Step::kMoved;
      case keys::kEnd:
        current_ = count;
        return Step::kMoved;
      case keys::kEnter:
      case keys::kPgUp:
      case keys::kPgDn:
        return Step::kChosen;
      case keys::kEsc:
        return Step::kEscape;
      default:
        if (int match = promptForKey(prompts_, key)) {
          current_ = match;
          return Step::kChosen;
        }
        return Step::kMoved;
    }
  }

  // The action sees the variable holding the highlighted prompt; its value afterwards
  // becomes the current prompt.
  void runHotKey(const HotKeyAction& action) {
    HotKeyAction keep = action;  // the action may rebind its own key while it runs
    variable_.setNumber(current_);
    keep(hotKeyCall_);
    current_ = promptNumberFrom(variable_.getNumber(), static_cast<int>(prompts_.size()));
  }

  Console& con_;
  std::vector<Prompt> prompts_;
  const Binding& variable_;
  HotKeyCall hotKeyCall_;
  int current_ = 1;
};

}  // namespace

void addPrompt(Context& ctx, int row, int col, std::string_view text) {
  ctx.pending.prompts.push_back(Prompt{row, col, std::string(text)});
  ctx.con.writeText(row, col, text);
}

int choosePrompt(Context& ctx, const Binding& variable, HelpTopic topic) {
  Console& console = ctx.con;
  std::vector<Prompt> prompts = std::exchange(ctx.pending.prompts, {});
  int result = 0;
  if (!prompts.empty()) {
    CursorKeeper cursor(console);
    console.setCursor(false);
    HotKeyCall call{topic, upperAscii(variable.name)};
    result = Menu(console, std::move(prompts), variable, std::move(call)).run();
  }
  variable.setNumber(result);
  console.moveTo(23, 0);
  return result;
}

}  // namespace qz
