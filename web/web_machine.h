// SPDX-License-Identifier: GPL-3.0-or-later
// The browser as the machine: the page's canvas and keys, the local clock, Web Audio tones,
// the print dialog and the browser's persistent storage. Each service hands its work to the
// page's script (page/quizl-page.js); waits use Asyncify, so the core's blocking calls stay as
// they are while the page goes on handling events.
#pragma once

#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/printer.h"
#include "machine/posix_files.h"

namespace qz::web {

// The canvas shows the grid; keys come from the page's key and touch events.
class PageTerminal : public Terminal {
 public:
  void present(const CellGrid& grid, bool cursorShown, int row, int col) override;
  // Sleeps until a key event or the time limit; the page does nothing meanwhile.
  int readKey(double timeoutSeconds) override;
  void discardInput() override;
  bool keyWaiting() override;
  bool hasColours() const override;
  void shutdown() override {}
};

class PageClock : public Clock {
 public:
  double secondsSinceMidnight() override;
  void sleep(double seconds) override;
};

// Square waves through Web Audio; each call lasts the tone's whole duration.
class PageSpeaker : public Speaker {
 public:
  explicit PageSpeaker(Clock& clock) : clock_(clock) {}
  void tone(double hertz, double seconds) override;

 private:
  Clock& clock_;
};

// The browser's print dialog; it is always ready.
class PagePrinter : public Printer {
 public:
  bool ready() override { return true; }
  PrintResult print(std::string_view title, std::string_view bytes) override;
  std::string where() const override { return "the browser's print dialog"; }
};

// The files of the working directory, which the page keeps in IndexedDB: every replaced or
// appended file is written through to the browser's storage before the call returns.
class StoredFiles : public PosixFiles {
 public:
  int replace(const std::string& path, std::string_view bytes) override;
  // Holds the lock every tab of the site takes for the file, after renewing this tab's copy
  // from the browser's storage.
  int whileLocked(const std::string& path, const std::function<int()>& work) override;
  int append(const std::string& path, std::string_view header, std::string_view line) override;
};

// Gives the page the Unicode code point of each code-page-437 character, for typed keys.
void shareGlyphTable();

// Shows that the program has ended (with the failure report, if any) and sleeps until the
// user asks to start again.
void waitForRestart(int status, const std::string& errorText);

}  // namespace qz::web
