// SPDX-License-Identifier: GPL-3.0-or-later
// The class summary's cost: a class of children with a year of games each (one game a day of
// about a hundred answers: some 36,000 answer lines a child) is written to a scratch
// directory, and `quizl --report` reads it all and writes the summary. Reported: the wall
// time and the peak memory of the program, for a growing class and a growing year, and the
// time per answer line read, which stays flat when the cost is linear in the lines.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "state/answer_record.h"
#include "state/game_history.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnswersPerGame = 99;

qz::LocalTime dayOfYear(int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (day >= kDays[month]) day -= kDays[month++];
  return {2025, month + 1, day + 1, 17, 0, 0};
}

// A child's records: `days` games of multiplication over 0-12 x 0-12, one a day.
long writeChild(const fs::path& dir, int child, int days) {
  fs::create_directories(dir);
  std::mt19937 random(static_cast<unsigned>(child));
  std::uniform_int_distribution<int> number(0, 12), time(600, 9000), miss(0, 9);
  std::ofstream history(dir / "HISTORY.CSV", std::ios::binary), answers(dir / "ANSWERS.CSV", std::ios::binary);
  history << qz::historyHeader();
  answers << qz::answersHeader();
  long lines = 0;
  for (int day = 0; day < days; ++day) {
    qz::GameRecord game;
    game.started = dayOfYear(day);
    game.operation = 3;
    game.aTo = game.bTo = 12;
    for (long problem = 1; lines < static_cast<long>(day + 1) * kAnswersPerGame; ++problem) {
      const int a = number(random), b = number(random);
      const bool wrong = miss(random) == 0;
      qz::AnswerRecord answer{game.started, problem, 3, double(a), double(b), double(a * b), std::to_string(a * b),
                              1, qz::Verdict::kRight, time(random)};
      if (wrong) {
        answers << qz::encodeAnswer({game.started, problem, 3, double(a), double(b), double(a * b), "1", 1,
                                     qz::Verdict::kWrong, time(random)});
        answer.attempt = 2;
        ++lines;
        ++game.wrong;
      } else {
        ++game.firstTry;
      }
      answers << qz::encodeAnswer(answer);
      ++lines;
      ++game.answered;
    }
    game.seconds = game.answered * 4;
    history << qz::encodeGame(game);
  }
  std::ofstream(dir / "NAME.TXT") << "Child " << child << "\n";
  return lines;
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time: what the machine's other work cannot inflate
  long peakKilobytes = 0;
  int status = -1;
};

Run runReport(const std::vector<std::string>& dirs, const fs::path& csv) {
  std::vector<std::string> words = {QUIZL_BINARY, "--report"};
  words.insert(words.end(), dirs.begin(), dirs.end());
  words.insert(words.end(), {"--csv", csv.string()});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(stdout);  // the child must not print what is buffered here again
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKilobytes = usage.ru_maxrss;
  const auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The best of three runs: the machine is shared, and the least disturbed run is the cost.
Run bestOf(const std::vector<std::string>& dirs, const fs::path& csv) {
  Run best = runReport(dirs, csv);
  for (int i = 0; i < 2; ++i) {
    const Run run = runReport(dirs, csv);
    if (run.cpuSeconds < best.cpuSeconds) best = run;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int children = argc > 1 ? std::atoi(argv[1]) : 30;
  const fs::path scratch = fs::temp_directory_path() / ("qz-class-bench-" + std::to_string(::getpid()));
  std::printf("| children | days each | answer lines | wall time | CPU time | peak memory | CPU microseconds per line |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& [count, days] : std::vector<std::pair<int, int>>{
           {children / 3, 365}, {2 * children / 3, 365}, {children, 365}, {children, 182}}) {
    std::vector<std::string> dirs;
    long lines = 0;
    const fs::path root = scratch / (std::to_string(count) + "-" + std::to_string(days));
    for (int child = 0; child < count; ++child) {
      dirs.push_back((root / ("child" + std::to_string(child))).string());
      lines += writeChild(dirs.back(), child, days);
    }
    const Run run = bestOf(dirs, root / "class.csv");
    if (run.status != 0) std::fprintf(stderr, "quizl --report ended with status %d\n", run.status);
    std::printf("| %d | %d | %ld | %.3f s | %.3f s | %.1f MB | %.3f |\n", count, days, lines, run.seconds,
                run.cpuSeconds, static_cast<double>(run.peakKilobytes) / 1024,
                1e6 * run.cpuSeconds / static_cast<double>(lines));
  }
  fs::remove_all(scratch);
  return 0;
}
