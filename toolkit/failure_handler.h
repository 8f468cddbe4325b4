// SPDX-License-Identifier: GPL-3.0-or-later
// The one failure handler: shows a failure in the alert box and acts on the user's answer.
#pragma once

#include <functional>
#include <source_location>
#include <string>

#include "console/call_chain.h"
#include "console/console.h"
#include "state/failure.h"

namespace qz {

// "Error BASE/2006  Create error: SYS.CFG" (without the operating-system error).
std::string failureMessage(const Failure& failure);

// The text written to the error output after Quit: the message, the service's reason on a
// line of its own, and the "Called from" lines.
std::string failureReport(const Failure& failure, const CallChain& chain);

class FailureHandler : public FailureReporter {
 public:
  FailureHandler(Console& console, CallChain& chain);

  // Shows the failure and returns the user's answer; Quit ends the program (throws ProgramExit
  // with status 1). `where` is the line of the failing call in the innermost procedure.
  FailureAnswer report(const Failure& failure,
                       std::source_location where = std::source_location::current()) override;

  // Whether the alert box uses the colour set; by default the console's colour test.
  void setColourScheme(std::function<bool()> colourScheme) override { colourScheme_ = std::move(colourScheme); }

 private:
  Console& console_;
  CallChain& chain_;
  std::function<bool()> colourScheme_;
};

}  // namespace qz
