// SPDX-License-Identifier: GPL-3.0-or-later
// The chain of calling procedures, kept for the "Called from" lines of a failure.
#pragma once

#include <source_location>
#include <string>
#include <vector>

namespace qz {

class CallChain {
 public:
  struct Frame {
    std::string name;
    int line = 0;  // the line in this procedure of the call now running
  };

  // Enters a procedure called from `caller` (whose line is recorded in the calling frame).
  void enter(std::string name, std::source_location caller) {
    if (!frames_.empty()) frames_.back().line = static_cast<int>(caller.line());
    frames_.push_back({std::move(name), static_cast<int>(caller.line())});
  }
  void leave() {
    if (!frames_.empty()) frames_.pop_back();
  }
  // Records the line of a service call in the innermost procedure.
  void at(std::source_location where) {
    if (!frames_.empty()) frames_.back().line = static_cast<int>(where.line());
  }
  // Innermost first.
  std::vector<Frame> innermostFirst() const { return {frames_.rbegin(), frames_.rend()}; }
  const std::vector<Frame>& frames() const { return frames_; }

 private:
  std::vector<Frame> frames_;
};

// Marks one procedure on the chain for as long as it runs. A procedure takes the
// caller's location as a defaulted last parameter and hands it to its guard:
//   void playDrillGame(Context& ctx, std::source_location from = std::source_location::current()) {
//     ProcGuard proc(ctx.calls, "MAKERAND", from);
class ProcGuard {
 public:
  ProcGuard(CallChain& chain, std::string name, std::source_location caller) : chain_(chain) {
    chain_.enter(std::move(name), caller);
  }
  ~ProcGuard() { chain_.leave(); }
  ProcGuard(const ProcGuard&) = delete;
  ProcGuard& operator=(const ProcGuard&) = delete;

 private:
  CallChain& chain_;
};

}  // namespace qz
