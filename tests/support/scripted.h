// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles: a fake clock, a scripted terminal, a recording speaker and a detached
// printer, bundled with a console, program state, failure handler and the real file
// system into one fixture-friendly object.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "drill/activity_parameters.h"
#include "machine/posix_files.h"
#include "screens/program.h"
#include "state/context.h"
#include "state/program_state.h"
#include "toolkit/failure_handler.h"

namespace qz::test {

// A clock that moves only when told to (or when someone sleeps or sounds a tone).
class FakeClock : public Clock {
 public:
  double now = 12 * 3600;  // seconds since midnight
  LocalTime day{2026, 3, 2};  // the calendar day; advancing past midnight moves it on
  double secondsSinceMidnight() override { return now; }
  LocalTime localTime() override;
  void sleep(double seconds) override { advance(seconds); }
  void advance(double seconds);
  void setTime(int hours, int minutes, double seconds) { now = hours * 3600 + minutes * 60 + seconds; }
};

struct ToneRecord {
  double hertz;
  double seconds;
};

class FakeSpeaker : public Speaker {
 public:
  explicit FakeSpeaker(FakeClock& clock) : clock_(clock) {}
  void tone(double hertz, double seconds) override {
    tones.push_back({hertz, seconds});
    clock_.advance(seconds);
  }
  std::vector<ToneRecord> tones;

 private:
  FakeClock& clock_;
};

// A printer that is never ready and refuses every job, as when none is attached.
class DetachedPrinter : public Printer {
 public:
  bool ready() override { return false; }
  PrintResult print(std::string_view, std::string_view) override { return {false, 0, "no printer"}; }
  std::string where() const override { return "nowhere"; }
};

// A terminal that plays back a script of keys. A step may be a plain key, a pause that
// moves the fake clock before the next key, or a callback that inspects the screen and
// returns the key to deliver. Running out of script fails the test instead of hanging.
class ScriptedTerminal : public Terminal {
 public:
  using Step = std::function<int()>;
  explicit ScriptedTerminal(FakeClock& clock) : clock_(clock) {}

  ScriptedTerminal& key(int code);
  ScriptedTerminal& keys(std::string_view text);  // each character one key
  ScriptedTerminal& after(double seconds, int code);  // advance the clock, then the key
  ScriptedTerminal& then(Step step);
  ScriptedTerminal& timeout();  // a timed wait that gets no key (0)
  bool finished() const { return steps_.empty(); }

  void present(const CellGrid& grid, bool cursorShown, int row, int col) override;
  int readKey(double timeoutSeconds) override;
  // The scripted keys stand for keys typed ahead.
  bool keyWaiting() override { return !steps_.empty(); }
  void discardInput() override {}
  bool hasColours() const override { return colours; }
  void shutdown() override { ++shutdowns; }

  bool colours = true;
  int presents = 0;
  // Called with the grid at every present (animation steps, key waits, tones).
  std::function<void(const CellGrid&)> onPresent;
  int shutdowns = 0;
  bool lastCursorShown = true;

 private:
  FakeClock& clock_;
  std::deque<Step> steps_;
};

// The program wired to the doubles (windows appear at once), with its parts at hand.
struct TestRig {
  FakeClock clock;
  ScriptedTerminal terminal{clock};
  FakeSpeaker speaker{clock};
  PosixFiles files;
  DetachedPrinter printer;
  Program program{{terminal, clock, speaker, files, printer, false}};
  Console& con = program.con;
  ProgramState& state = program.state;
  CallChain& calls = program.calls;
  FailureHandler& failures = program.failures;
  PendingInput& pending = program.pending;
  Context& ctx = program.ctx;
};

// The parameters of a practice activity of the operation over the two ranges.
ActivityParameters activityRanges(Operation operation, double aFrom, double aTo, double bFrom, double bTo);

// A binding to a numeric working value, for menus and fields over a plain double.
Binding bindNumber(std::string name, double& value);

// The characters of a row as UTF-8 (code page 437 glyphs), for readable comparisons.
std::string rowText(const Console& con, int row, int from = 0, int to = kLastCol);
// The whole screen as 25 lines of glyphs.
std::string screenText(const Console& con);
// A screen dump with attribute runs marked, e.g. "{W+/B}text", for failure messages.
std::string screenDump(const Console& con);

}  // namespace qz::test
