// SPDX-License-Identifier: GPL-3.0-or-later
// The end-to-end steps, each checked as it goes.
#include "pty/steps.h"

#include <algorithm>
#include <string>

namespace qz::pty {

// One write and then a wait for idle, as the session's rule requires before the next send.
testing::AssertionResult sendKeys(PtySession& session, std::string_view keys) {
  session.type(keys);
  return session.waitIdle();
}

testing::AssertionResult sendKey(PtySession& session, VTermKey key) {
  session.press(key);
  return session.waitIdle();
}

// The comparison is byte for byte on UTF-8, so a different glyph or a colour-only difference shows
// up in the failure message.
testing::AssertionResult shows(const PtySession& session, int row, int col, std::string_view text) {
  // As many cells as the text has characters (UTF-8 bytes other than continuation bytes).
  const auto characters = std::count_if(text.begin(), text.end(),
                                        [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
  const int length = static_cast<int>(characters);
  const std::string shown = session.text(row, col, length);
  if (shown == text) return testing::AssertionSuccess();
  return session.failure("expected \"" + std::string(text) + "\" at " + std::to_string(row) + "," +
                         std::to_string(col) + ", found \"" + shown + "\"");
}

testing::AssertionResult atMainScreen(PtySession& session) {
  // Waits for idle first, so the check reads a settled screen.
  if (testing::AssertionResult idle = session.waitIdle(); !idle) return idle;
  return shows(session, 2, 27, "<<< QUIZZLEWHIMSIES >>>");
}

// Each step returns the first failing result unchanged, so the failure carries the screen at that
// point. A null display skips the colour question.
testing::AssertionResult firstRun(PtySession& session, const char* display, const char* printer) {
  if (testing::AssertionResult idle = session.waitIdle(); !idle) return idle;
  if (display) {
    if (auto asked = shows(session, 2, 6, "I have detected a color"); !asked) return asked;
    if (auto chosen = sendKeys(session, display); !chosen) return chosen;
  }
  if (auto asked = shows(session, 4, 17, "DO YOU HAVE A PRINTER CONNECTED (Y/N)? "); !asked) return asked;
  if (auto answered = sendKeys(session, printer); !answered) return answered;
  if (auto hint = shows(session, 7, 32, "HELPFUL HINT"); !hint) return hint;
  if (auto past = sendKeys(session, " "); !past) return past;
  return shows(session, 2, 27, "<<< QUIZZLEWHIMSIES >>>");
}

testing::AssertionResult leaveProgram(PtySession& session) {
  if (auto asked = sendKey(session, VTERM_KEY_ESCAPE); !asked) return asked;
  if (session.screenText().find("ARE YOU SURE YOU WANT TO EXIT QUIZZLEWHIMSIES? (Y/N)") == std::string::npos)
    return session.failure("no exit question");
  // No wait for idle here, since after "y" the program is expected to end rather than wait for
  // another key.
  session.type("y");
  if (testing::AssertionResult ended = session.waitExit(); !ended) return ended;
  // After a clean end these checks require status 0, no error output, restored echo and canonical
  // modes, the main screen, a visible cursor and a blank screen.
  if (session.exitStatus() != 0) return session.failure("the program ended with another status than 0");
  if (!session.errorOutput().empty()) return session.failure("the program wrote to its error output");
  if (!session.echoOn() || !session.canonicalOn()) return session.failure("the terminal's modes were not given back");
  if (session.alternateScreen()) return session.failure("the alternate screen is still on");
  if (!session.cursorVisible()) return session.failure("the cursor is still hidden");
  // Only spaces and newlines may remain on the screen.
  if (session.screenText().find_first_not_of(" \n") != std::string::npos)
    return session.failure("the program left something on the screen");
  return testing::AssertionSuccess();
}

}  // namespace qz::pty
