// SPDX-License-Identifier: GPL-3.0-or-later
// Tricky facts in practice: chooses the next fact instead of drawing blindly. A fact missed
// in this game comes back after about 2, 5 and 10 problems until it is answered right at the
// first try within the fluency threshold twice in a row; facts missed or slow in earlier
// games come every third problem while there are any; otherwise facts never seen come
// before facts already fluent.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "drill/activity_parameters.h"
#include "drill/operands.h"
#include "state/fact_judgement.h"

namespace qz {

class FactChooser {
 public:
  // The chooser over every fact of the activity's ranges and operation, knowing how each
  // fact went in earlier games; nothing when the ranges cannot be listed (not whole numbers,
  // reversed, too wide, or a division with no divisor but 0), where the blind draw stays.
  static std::optional<FactChooser> forActivity(const ActivityParameters& params,
                                                const std::map<FactKey, RecentShowings>& earlier);

  // The problem with number `problem` (from 1); `seconds`, the clock, picks among equals.
  Operands next(long problem, double seconds);
  // How the showing of the problem last chosen went, by its first answer.
  void showed(Showing showing);
  // Up to three facts of this game to work on next time, the most troublesome first.
  std::vector<Operands> factsToWorkOn() const;

 private:
  struct Fact {
    Operands problem;
    FactState earlier = FactState::kNotSeen;
    bool shown = false;  // in this game
    int misses = 0;      // showings missed in this game
    int slow = 0;        // showings right but slow in this game
  };
  // A fact missed in this game: when it is due again, and how it has gone since.
  struct Review {
    long due = 0;
    int step = 0;        // index of the gap before `due`
    int fastInARow = 0;  // showings right at the first try within the threshold
  };

  explicit FactChooser(std::vector<Fact> facts);
  std::optional<std::size_t> dueReview(long problem) const;
  std::optional<std::size_t> earlierTrouble();
  std::size_t freshFact(double seconds) const;
  int rank(std::size_t index) const;
  void review(std::size_t index, Showing showing);

  std::vector<Fact> facts_;
  std::vector<std::size_t> troubles_;  // facts missed or slow before, the worst first
  std::map<std::size_t, Review> reviews_;
  std::optional<std::size_t> last_;
  long lastProblem_ = 0;
};

}  // namespace qz
