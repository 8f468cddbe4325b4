// SPDX-License-Identifier: GPL-3.0-or-later
// Terminfo strings, flags and numbers into the screen writer's capabilities.
#include "machine/terminfo_caps.h"

#include <curses.h>
#include <term.h>
#include <termios.h>

#include <string>
#include <utility>

namespace qz {
namespace {

// tigetflag gives 1 when the flag is set, 0 when it is absent and -1 when the name is not a
// boolean capability, so only a set flag counts as true.
bool flagCap(const char* name) { return tigetflag(name) > 0; }

// A null `modes` counts as returning, because the output modes are unknown. Otherwise it needs
// both OPOST and ONLCR: only then does the terminal turn a written newline into carriage return
// plus line feed.
bool newlineReturns(const termios* modes) {
  return modes == nullptr || ((modes->c_oflag & OPOST) && (modes->c_oflag & ONLCR));
}

}  // namespace

// tigetstr returns null for an absent capability and (char*)-1 for a name that is not a string
// capability; both give an empty string. Each "$<...>" is cut out, so "ab$<5>cd" becomes "abcd".
// The search resumes at `at` because the erase moves the rest of the text there. A "$<" with no
// closing '>' ends the loop and is kept as it is.
std::string stringCap(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text = value;
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    text.erase(at, end - at + 1);
  }
  return text;
}

TerminalCaps loadTerminalCaps(bool wantColours, bool utf8, const termios* modes) {
  TerminalCaps caps;
  const std::pair<const char*, std::string TerminalCaps::*> strings[] = {
      {"cup", &TerminalCaps::cup},     {"hpa", &TerminalCaps::hpa},     {"vpa", &TerminalCaps::vpa},
      {"cuf", &TerminalCaps::cuf},     {"cub", &TerminalCaps::cub},     {"cuu", &TerminalCaps::cuu},
      {"cud", &TerminalCaps::cud},     {"cuf1", &TerminalCaps::cuf1},   {"cub1", &TerminalCaps::cub1},
      {"cuu1", &TerminalCaps::cuu1},   {"cud1", &TerminalCaps::cud1},   {"cr", &TerminalCaps::cr},
      {"clear", &TerminalCaps::clear}, {"ech", &TerminalCaps::ech},     {"el", &TerminalCaps::el},
      {"sgr0", &TerminalCaps::sgr0},   {"bold", &TerminalCaps::bold},   {"blink", &TerminalCaps::blink},
      {"rev", &TerminalCaps::rev},     {"smul", &TerminalCaps::smul},   {"setaf", &TerminalCaps::setaf},
      {"setab", &TerminalCaps::setab}, {"civis", &TerminalCaps::civis}, {"cnorm", &TerminalCaps::cnorm},
      {"smacs", &TerminalCaps::smacs}, {"rmacs", &TerminalCaps::rmacs}, {"acsc", &TerminalCaps::acsc},
  };
  // Every listed capability gets stringCap's result, so a missing one leaves its member empty.
  for (const auto& [name, member] : strings) caps.*member = stringCap(name);
  // A cud1 of "\n" also returns the carriage when the output modes map newline, so it is no plain
  // cursor-down and is dropped.
  if (caps.cud1 == "\n" && newlineReturns(modes)) caps.cud1.clear();
  caps.bce = flagCap("bce");
  caps.autoWrap = flagCap("am");
  // With auto margins but without xenl, writing the last column wraps at once, and on the bottom
  // line that scrolls the screen.
  caps.lastCellScrolls = caps.autoWrap && !flagCap("xenl");
  bool ansiColours = !caps.setaf.empty() && !caps.setab.empty();
  // Colours need both setaf and setab. The colors and pairs numbers go to choosePalette as
  // tigetnum gives them, including its negative results for absent or invalid names.
  caps.palette = choosePalette(wantColours && ansiColours, tigetnum("colors"), tigetnum("pairs"));
  caps.utf8 = utf8;
  return caps;
}

}  // namespace qz
