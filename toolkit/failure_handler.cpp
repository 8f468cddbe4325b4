// SPDX-License-Identifier: GPL-3.0-or-later
// The failure handler: builds the message, asks the user, and ends the run on Quit.
#include "toolkit/failure_handler.h"

#include <vector>

#include "toolkit/alert_box.h"

namespace qz {

std::string failureMessage(const Failure& f) {
  std::string message = "Error ";
  message += f.subsystem.empty() ? "???" : f.subsystem;
  message += f.subsystemCode < 0 ? "/???" : "/" + std::to_string(f.subsystemCode);
  if (!f.description.empty()) message += "  " + f.description;
  if (!f.fileName.empty())
    message += ": " + f.fileName;
  else if (!f.operation.empty())
    message += ": " + f.operation;
  return message;
}

std::string failureReport(const Failure& f, const CallChain& chain) {
  std::string report = "\n" + failureMessage(f);
  if (f.osError != 0) report += " (DOS Error " + std::to_string(f.osError) + ") ";
  if (!f.reason.empty()) report += "\n" + f.reason;
  // The report gets one "Called from" line for each frame, starting with the innermost.
  for (const CallChain::Frame& frame : chain.innermostFirst())
    report += "\nCalled from " + frame.name + "(" + std::to_string(frame.line) + ")  ";
  report += "\n";
  return report;
}

FailureHandler::FailureHandler(Console& console, CallChain& chain)
    : console_(console), chain_(chain), colourScheme_([&console] { return console.colourDisplay(); }) {}

FailureAnswer FailureHandler::report(const Failure& f, std::source_location where) {
  // These failures never reach the user: the caller gets kSkip without a box.
  if (f.kind == FailureKind::kZeroDivisor) return FailureAnswer::kSkip;
  if (f.kind == FailureKind::kOpen && f.osError == 32 && f.maySkip) return FailureAnswer::kSkip;
  chain_.at(where);

  // The choices are listed in the order Quit, Retry, Default. alertBox returns a 1-based number,
  // so chosen - 1 indexes this list.
  std::vector<std::string> choices = {"Quit"};
  if (f.mayRetry) choices.push_back("Retry");
  if (f.maySkip) choices.push_back("Default");
  std::string message = failureMessage(f);
  // The ';' makes alertBox start the reason and the operating-system error on lines of their own.
  if (!f.reason.empty()) message += ";" + f.reason;
  if (f.osError != 0) message += ";(DOS Error " + std::to_string(f.osError) + ")";

  int chosen = 0;
  while (chosen == 0) chosen = alertBox(console_, message, choices, colourScheme_());
  const std::string& choice = choices[chosen - 1];
  if (choice == "Retry") return FailureAnswer::kRetry;
  if (choice == "Default") return FailureAnswer::kSkip;
  // Only Quit reaches this point. It ends the run with status 1 and the full report.
  throw ProgramExit{1, failureReport(f, chain_)};
}

}  // namespace qz
