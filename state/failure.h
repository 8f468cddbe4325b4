// SPDX-License-Identifier: GPL-3.0-or-later
// Failure records and the one place every failing service reports them to.
#pragma once

#include <functional>
#include <source_location>
#include <string>

namespace qz {

// Kinds of failure; each has a description text of its own.
enum class FailureKind { kZeroDivisor, kOpen, kCreate, kRead, kWrite, kPrint };

struct Failure {
  FailureKind kind = FailureKind::kOpen;
  std::string subsystem;     // empty: "???"
  int subsystemCode = -1;    // negative: "???"
  std::string description;   // "Create error", "Open error", ...
  std::string fileName;
  std::string operation;
  int osError = 0;           // errno, or 0
  std::string reason;        // the failing service's own words, shown on a line of their own
  bool mayRetry = false;
  bool maySkip = false;
};

// What the failing service does next (Quit never returns).
enum class FailureAnswer { kRetry, kSkip };

// A division that answers 0 for a zero divisor, without a message.
inline double safeDiv(double dividend, double divisor) { return divisor == 0 ? 0 : dividend / divisor; }

// Where every failing service reports: the toolkit's alert box asks the user, and Quit
// ends the program (throws ProgramExit with status 1).
class FailureReporter {
 public:
  virtual ~FailureReporter() = default;
  // Shows the failure and returns the user's answer. `where` is the line of the failing
  // call in the innermost procedure.
  virtual FailureAnswer report(const Failure& failure,
                               std::source_location where = std::source_location::current()) = 0;
  // Whether failures are shown in the colour set; by default the console's colour test.
  virtual void setColourScheme(std::function<bool()> colourScheme) = 0;
};

// Runs `operation` (which returns true on success) until it succeeds or the user skips;
// on failure `describe()` gives the failure record. Returns true when it succeeded.
template <typename Operation, typename Describe>
bool withRetry(FailureReporter& handler, Operation&& operation, Describe&& describe,
               std::source_location where = std::source_location::current()) {
  while (!operation()) {
    if (handler.report(describe(), where) == FailureAnswer::kSkip) return false;
  }
  return true;
}

}  // namespace qz
