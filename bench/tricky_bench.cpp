// SPDX-License-Identifier: GPL-3.0-or-later
// Tricky facts against the blind draw, with a model child on 0-12 x 0-12 multiplication:
// how soon a missed fact comes back, and how many problems it takes to see all 169 facts.
// The chooser is the game's own; the blind draw is the game's generators on the same clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "drill/fact_chooser.h"
#include "drill/operands.h"

namespace {

constexpr int kFacts = 13 * 13;
constexpr long kMostProblems = 20000;  // a blind run that has not seen every fact by then stops

// The child: right within the threshold with a fixed chance, else missed; a few seconds an answer.
struct ModelChild {
  std::mt19937 random;
  double rightChance;
  double clock;
  qz::Showing answer() {
    clock += std::uniform_real_distribution<double>(2.0, 9.0)(random);
    if (clock >= 86400) clock -= 86400 - 200;  // a practice that crosses midnight picks up after the first minutes
    return std::bernoulli_distribution(rightChance)(random) ? qz::Showing::kFast : qz::Showing::kMissed;
  }
};

qz::ActivityParameters tables() {
  qz::ActivityParameters p;
  p.operation = qz::Operation::kMultiplication;
  p.aTo = 12;
  p.bTo = 12;
  return p;
}

struct RunFigures {
  long misses = 0;
  long backWithinThree = 0;
  long allSeenAfter = 0;  // problems until every fact had been asked
};

RunFigures chooserRun(ModelChild child, long problems) {
  qz::FactChooser chooser = *qz::FactChooser::forActivity(tables(), {});
  std::set<std::pair<double, double>> seen;
  std::vector<std::pair<double, double>> asked;
  std::vector<long> missedAt;
  RunFigures figures;
  for (long n = 1; n <= problems + 3 || seen.size() < kFacts; ++n) {
    const qz::Operands o = chooser.next(n, child.clock);
    asked.emplace_back(o.first, o.second);
    seen.insert(asked.back());
    if (seen.size() == kFacts && figures.allSeenAfter == 0) figures.allSeenAfter = n;
    const qz::Showing showing = child.answer();
    if (showing == qz::Showing::kMissed && n <= problems) missedAt.push_back(n);
    chooser.showed(showing);
  }
  for (long at : missedAt) {
    ++figures.misses;
    const auto from = asked.begin() + at, to = asked.begin() + std::min<long>(at + 3, static_cast<long>(asked.size()));
    if (std::find(from, to, asked[static_cast<std::size_t>(at - 1)]) != to) ++figures.backWithinThree;
  }
  return figures;
}

RunFigures blindRun(ModelChild child) {
  std::set<std::pair<double, double>> seen;
  RunFigures figures;
  for (long n = 1; n <= kMostProblems; ++n) {
    const double a = qz::clockRandom(13, child.clock, 100) - 1, b = qz::clockRandom(13, child.clock, 200) - 1;
    seen.insert({a, b});
    if (seen.size() == kFacts) {
      figures.allSeenAfter = n;
      break;
    }
    child.answer();
  }
  return figures;
}

long median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  std::printf("%d runs of each; 0-12 x 0-12 multiplication (169 facts)\n\n", runs);
  std::printf("| right chance | misses | back within 3 problems | all seen, chooser: median (largest) "
              "| all seen, blind: median (not within %ld) |\n",
              kMostProblems);
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (double rightChance : {0.5, 0.7, 0.8, 0.9}) {
    RunFigures total;
    std::vector<long> chooserSeen, blindSeen;
    long blindNever = 0;
    for (int run = 0; run < runs; ++run) {
      std::mt19937 random(static_cast<unsigned>(run));
      const double start = std::uniform_real_distribution<double>(200, 86000)(random);
      const ModelChild child{random, rightChance, start};
      const RunFigures chosen = chooserRun(child, 200);
      total.misses += chosen.misses;
      total.backWithinThree += chosen.backWithinThree;
      chooserSeen.push_back(chosen.allSeenAfter);
      const RunFigures blind = blindRun(child);
      if (blind.allSeenAfter == 0) ++blindNever;
      blindSeen.push_back(blind.allSeenAfter == 0 ? kMostProblems : blind.allSeenAfter);
    }
    std::printf("| %.0f%% | %ld | %.1f%% | %ld (%ld) | %ld (%ld runs) |\n", rightChance * 100, total.misses,
                total.misses ? 100.0 * static_cast<double>(total.backWithinThree) / static_cast<double>(total.misses)
                             : 100.0,
                median(chooserSeen), *std::max_element(chooserSeen.begin(), chooserSeen.end()), median(blindSeen),
                blindNever);
  }
  return 0;
}
