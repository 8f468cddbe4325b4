// The one failure handler: every failing service reports here.
#pragma once

#include <functional>
#include <source_location>
#include <string>

#include "screen/call_chain.h"
#include "screen/console.h"

namespace qz {

enum class Severity { kError, kWarning };

// Kinds of failure; each has a description text of its own.
enum class FailureKind { kZeroDivisor, kOpen, kCreate, kRead, kWrite, kPrint };

struct Failure {
  Severity severity = Severity::kError;
  FailureKind kind = FailureKind::kOpen;
  std::string subsystem;     // empty: "???"
  int subsystemCode = -1;    // negative: "???"
  std::string description;   // "Create error", "Open error", ...
  std::string fileName;
  std::string operation;
  int osError = 0;           // errno, or 0
  bool mayRetry = false;
  bool maySkip = false;
};

// What the failing service does next (Quit never returns).
enum class FailureAnswer { kRetry, kSkip };

// "Error BASE/2006  Create error: SYS.CFG" (without the operating-system error).
std::string failureMessage(const Failure& failure);

// The text written to the error output after Quit: the message and the "Called from" lines.
std::string failureReport(const Failure& failure, const CallChain& chain);

// A division that answers 0 for a zero divisor, without a message.
inline double safeDiv(double dividend, double divisor) { return divisor == 0 ? 0 : dividend / divisor; }

class FailureHandler {
 public:
  FailureHandler(Console& console, CallChain& chain);

  // Shows the failure and returns the user's answer; Quit ends the program (throws ProgramExit
  // with status 1). `where` is the line of the failing call in the innermost procedure.
  FailureAnswer report(const Failure& failure, std::source_location where = std::source_location::current());

  // Whether the alert box uses the colour set; by default the console's colour test.
  void setColourScheme(std::function<bool()> colourScheme) { colourScheme_ = std::move(colourScheme); }

 private:
  Console& console_;
  CallChain& chain_;
  std::function<bool()> colourScheme_;
};

// Runs `operation` (which returns true on success) until it succeeds or the user skips;
// on failure `describe()` gives the failure record. Returns true when it succeeded.
template <typename Operation, typename Describe>
bool withRetry(FailureHandler& handler, Operation&& operation, Describe&& describe,
               std::source_location where = std::source_location::current()) {
  while (!operation()) {
    if (handler.report(describe(), where) == FailureAnswer::kSkip) return false;
  }
  return true;
}

}  // namespace qz
