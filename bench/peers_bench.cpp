// SPDX-License-Identifier: GPL-3.0-or-later
// quizl beside two menu programs users know, dialog (ncurses) and whiptail (newt), each
// showing a five-entry menu in an 80x25 pseudo-terminal: bytes to draw the first screen and
// to move the highlight once, CPU per key press with the keys of every program paced alike
// (2 ms and 30 ms apart), CPU from exec to the first screen, and peak resident memory on
// the same work (the menu and 20 moves). Every program starts through this binary in
// launcher mode, which stops itself just before exec so that the CPU it spent so far can
// be taken off.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pty/pty_session.h"

namespace {

namespace fs = std::filesystem;
using qz::pty::PtySession;
using qz::pty::ScreenCell;
using qz::pty::SessionOptions;
using Steady = std::chrono::steady_clock;

// Launcher mode: the program's argv, separated by this character.
constexpr const char* kLaunchVariable = "QZ_BENCH_LAUNCH";
constexpr char kArgSeparator = '\x1f';
constexpr std::size_t kIdleMarkerBytes = 11;  // ESC ] 777;idle BEL, sent by quizl under test
constexpr int kKeyBatches = 7;
constexpr int kKeysPerBatch = 36;  // a multiple of six: each batch ends where it began
constexpr double kKeyPaces[] = {0.002, 0.030};  // seconds from one key to the next
constexpr double kQuietAfterBatch = 0.1;         // no output for this long: the batch is done
constexpr int kMemoryMoves = 20;
constexpr int kStartRuns = 5;

[[noreturn]] void launch(const std::string& command) {
  std::vector<std::string> args;
  std::stringstream in(command);
  for (std::string arg; std::getline(in, arg, kArgSeparator);) args.push_back(arg);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  unsetenv(kLaunchVariable);
  raise(SIGSTOP);
  execv(argv[0], argv.data());
  _exit(127);
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  bool idleMarkers = false;  // quizl announces each key wait; the peers are watched until quiet
  std::string lastEntry;     // shown once the whole menu is drawn
};

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// CPU seconds the process has run, all its threads together.
double cpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error))
    total += std::strtod(readText(task.path() / "schedstat").c_str(), nullptr) / 1e9;
  return total;
}

// A field of /proc/PID/status in kB (VmHWM: peak resident memory).
long statusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream in(fs::path("/proc") / std::to_string(pid) / "status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(field + ":")) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

char processState(pid_t pid) {
  std::string stat = readText(fs::path("/proc") / std::to_string(pid) / "stat");
  auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

std::vector<pid_t> childrenOfThisThread() {
  std::stringstream in(readText("/proc/self/task/" + std::to_string(gettid()) + "/children"));
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

std::vector<std::vector<ScreenCell>> snapshot(const PtySession& session) {
  std::vector<std::vector<ScreenCell>> cells(25, std::vector<ScreenCell>(80));
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) cells[row][col] = session.cell(row, col);
  return cells;
}

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse && a.underline == b.underline;
}

// The fewest bytes that could carry a change of screen: the characters of the changed cells
// plus one cursor address (ESC [ row ; col H) per run of changed cells on a row.
std::size_t lowerBound(const std::vector<std::vector<ScreenCell>>& before,
                       const std::vector<std::vector<ScreenCell>>& after) {
  std::size_t bytes = 0;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (sameCell(before[row][col], after[row][col])) continue;
      if (col == 0 || sameCell(before[row][col - 1], after[row][col - 1]))
        bytes += 4 + std::to_string(row + 1).size() + std::to_string(col + 1).size();
      bytes += std::max<std::size_t>(after[row][col].text.size(), 1);
    }
  return bytes;
}

// One program running in the pseudo-terminal, started through the launcher.
class Run {
 public:
  Run(const Program& program, const fs::path& workDir) : program_(program) {
    std::string command;
    for (const std::string& arg : program.argv) command += (command.empty() ? "" : std::string(1, kArgSeparator)) + arg;
    SessionOptions options;
    options.workDir = workDir;
    options.binary = fs::read_symlink("/proc/self/exe").string();
    options.environment = {std::string(kLaunchVariable) + "=" + command};
    std::vector<pid_t> known = childrenOfThisThread();
    session_ = std::make_unique<PtySession>(options);
    for (pid_t pid : childrenOfThisThread())
      if (std::find(known.begin(), known.end(), pid) == known.end()) pid_ = pid;
    auto deadline = Steady::now() + std::chrono::seconds(5);
    while (pid_ > 0 && processState(pid_) != 'T' && Steady::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    cpuBeforeExec_ = cpuSeconds(pid_);
    started_ = Steady::now();
    kill(pid_, SIGCONT);
  }
  ~Run() {
    if (session_->running()) kill(pid_, SIGKILL);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  PtySession& session() { return *session_; }
  double cpuSinceExec() const { return cpuSeconds(pid_) - cpuBeforeExec_; }
  // Seconds from exec to the last output the program wrote.
  double secondsToLastOutput() const { return std::chrono::duration<double>(lastOutput_ - started_).count(); }
  long peakKilobytes() const { return statusKilobytes(pid_, "VmHWM"); }
  // Bytes the program wrote to the terminal, less quizl's idle markers.
  std::size_t bytes() const { return session_->bytesRead() - kIdleMarkerBytes * session_->idleMarkers(); }

  // Reads what the program writes until `seconds` from now.
  void readFor(double seconds) {
    auto until = Steady::now() + std::chrono::duration<double>(seconds);
    // Reading the terminal is the harness's job; a text that never shows makes it read for a while.
    while (Steady::now() < until)
      (void)session_->waitForText("\x01", std::chrono::duration<double>(until - Steady::now()).count());
  }
  // Until no byte has come for a while, whatever the program (after a batch of keys).
  bool quietAfterKeys() { return quiet(kQuietAfterBatch, false); }

  // Until the program has finished drawing after a start or a key.
  bool settle(bool afterKey) {
    if (program_.idleMarkers) {
      if (!session_->waitIdle()) return false;
      lastOutput_ = Steady::now();
      return true;
    }
    if (!afterKey && !session_->waitForText(program_.lastEntry)) return false;
    lastOutput_ = Steady::now();
    return quiet(afterKey ? 0.03 : 0.2, afterKey);
  }

 private:
  // Until no byte came for `seconds` (and, when asked, after at least one new byte).
  bool quiet(double seconds, bool needOutput) {
    auto deadline = Steady::now() + std::chrono::seconds(5);
    std::size_t seen = session_->bytesRead();
    bool gotOutput = !needOutput;
    auto lastChange = Steady::now();
    while (Steady::now() < deadline) {
      // Reading the terminal is the harness's job; a text that never shows makes it read for a while.
      (void)session_->waitForText("\x01", 0.005);
      if (session_->bytesRead() != seen) {
        seen = session_->bytesRead();
        gotOutput = true;
        lastChange = lastOutput_ = Steady::now();
      } else if (gotOutput && Steady::now() - lastChange >= std::chrono::duration<double>(seconds)) {
        return true;
      }
    }
    return false;
  }

  const Program& program_;
  std::unique_ptr<PtySession> session_;
  pid_t pid_ = -1;
  double cpuBeforeExec_ = 0;
  Steady::time_point started_;
  Steady::time_point lastOutput_;
};

struct Figures {
  std::optional<double> firstScreenBytes, firstScreenBound, moveBytes, moveBound;
  std::optional<double> cpuPerKeyFast, cpuPerKeySlow, startCpu, startWall, peakKilobytes, sessionPeakKilobytes;
  std::string notes;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// First screen, one Down, then Down/Up presses; each program ends with Enter on its menu.
void measureMenu(const Program& program, const fs::path& workDir, Figures& out) {
  Run run(program, workDir);
  PtySession& session = run.session();
  auto blank = snapshot(session);
  if (!run.settle(false)) {
    out.notes += program.name + ": the first menu screen did not appear. ";
    return;
  }
  out.firstScreenBytes = static_cast<double>(run.bytes());
  auto first = snapshot(session);
  out.firstScreenBound = static_cast<double>(lowerBound(blank, first));

  std::size_t before = run.bytes();
  session.press(VTERM_KEY_DOWN);
  if (!run.settle(true)) return;
  out.moveBytes = static_cast<double>(run.bytes() - before);
  out.moveBound = static_cast<double>(lowerBound(first, snapshot(session)));

  // Batches of presses at a fixed pace, the same for every program, each batch read until
  // the program is quiet; the median batch keeps a busy moment of the machine out of the figure.
  for (double pace : kKeyPaces) {
    std::vector<double> perKey;
    for (int batch = 0; batch < kKeyBatches; ++batch) {
      double cpu = run.cpuSinceExec();
      for (int i = 0; i < kKeysPerBatch; ++i) {
        // From the second entry: three down, three up, and so on; every press moves the highlight.
        session.press(i % 6 < 3 ? VTERM_KEY_DOWN : VTERM_KEY_UP);
        run.readFor(pace);
      }
      if (!run.quietAfterKeys()) {
        out.notes += program.name + ": no quiet after a batch of keys. ";
        return;
      }
      perKey.push_back((run.cpuSinceExec() - cpu) / kKeysPerBatch);
    }
    (pace < 0.01 ? out.cpuPerKeyFast : out.cpuPerKeySlow) = median(perKey);
  }
  session.press(VTERM_KEY_ENTER);
}

void measureStart(const Program& program, const fs::path& workDir, Figures& out) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < kStartRuns; ++i) {
    Run run(program, workDir);
    if (!run.settle(false)) return;
    wall.push_back(run.secondsToLastOutput());
    cpu.push_back(run.cpuSinceExec());
  }
  out.startCpu = median(cpu);
  out.startWall = median(wall);
}

// The same work for every program: the menu and 20 highlight moves; the peak is read
// before it ends.
void measureMenuMemory(const Program& program, const fs::path& workDir, Figures& out) {
  Run run(program, workDir);
  if (!run.settle(false)) return;
  for (int i = 0; i < kMemoryMoves; ++i) {
    run.session().press(i % 8 < 4 ? VTERM_KEY_DOWN : VTERM_KEY_UP);
    if (!run.settle(true)) return;
  }
  out.peakKilobytes = static_cast<double>(run.peakKilobytes());
}

// --- quizl's own session -----------------------------------------------------------

// Sends keys and waits for the next key wait; false (with a note) when quizl did not get there.
class Script {
 public:
  Script(Run& run, std::string& notes) : run_(run), notes_(notes) {}
  bool text(const std::string& keys, const char* step) { return after([&] { run_.session().type(keys); }, step); }
  bool key(VTermKey key, const char* step) { return after([&] { run_.session().press(key); }, step); }
  bool functionKey(int number, const char* step) {
    return after([&] { run_.session().pressFunctionKey(number); }, step);
  }
  bool shows(const std::string& text) { return run_.session().screenText().find(text) != std::string::npos; }

 private:
  template <typename Send>
  bool after(Send send, const char* step) {
    send();
    if (run_.session().waitIdle()) return true;
    notes_ += std::string("quizl: no key wait after ") + step + ". ";
    return false;
  }
  Run& run_;
  std::string& notes_;
};

// The first run in an empty directory: colour side, no printer, the hint; leaves SYS.CFG.
bool firstRun(Script& script) {
  return script.text("L", "the display-type choice") && script.text("N", "the printer question") &&
         script.key(VTERM_KEY_ENTER, "the hint screen") && script.shows("QUIZZLEWHIMSIES");
}

// The problem on the drill screen, "A + B = " at row 10, column 28, answered.
std::optional<long> answerShown(PtySession& session) {
  std::string row = session.rowText(10);
  long a = 0, b = 0;
  char sign = 0;
  if (row.size() < 28 || std::sscanf(row.c_str() + 28, "%ld + %ld =%c", &a, &b, &sign) != 3) return std::nullopt;
  return a + b;
}

// A prize game of addition with the first run's settings (100 problems), won, with a name.
bool prizeGame(Script& script, Run& run) {
  if (!script.text("A", "choosing addition") || !script.text("C", "choosing the prize game") ||
      !script.key(VTERM_KEY_ENTER, "the preamble"))
    return false;
  for (int answered = 0; answered < 200 && !script.shows("ENTER NAME:"); ++answered) {
    std::optional<long> answer = answerShown(run.session());
    if (!answer || !script.text(std::to_string(*answer) + "\r", "an answer")) return false;
  }
  return script.shows("ENTER NAME:") && script.text("BENCH\r", "the winner's name");
}

// The number-defaults editor: a few fields down and up, then F7 saves and leaves.
bool editor(Script& script) {
  if (!script.text("U", "the utilities menu") || !script.text("B", "the number-defaults editor")) return false;
  for (int i = 0; i < 6; ++i)
    if (!script.key(i < 4 ? VTERM_KEY_DOWN : VTERM_KEY_UP, "a field move")) return false;
  return script.functionKey(7, "F7 in the editor");
}

void measureQuizlSession(const Program& quizl, Figures& out) {
  std::string pattern = (fs::temp_directory_path() / "quizl-bench-session-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  fs::path dir = pattern;
  {
    Run run(quizl, dir);
    Script script(run, out.notes);
    if (run.settle(false) && firstRun(script) && prizeGame(script, run) && editor(script) &&
        script.key(VTERM_KEY_ESCAPE, "Esc on the main menu"))
      out.sessionPeakKilobytes = static_cast<double>(run.peakKilobytes());
    run.session().type("Y");
    (void)run.session().waitExit();
  }
  fs::remove_all(dir);
}

// A directory with the SYS.CFG of a first run, for the starts with settings present.
std::optional<fs::path> preparedDirectory(const Program& quizl, std::string& notes) {
  std::string pattern = (fs::temp_directory_path() / "quizl-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  Run run(quizl, pattern);
  Script script(run, notes);
  if (!run.settle(false) || !firstRun(script)) return std::nullopt;
  run.session().press(VTERM_KEY_ESCAPE);
  (void)run.session().waitIdle();
  run.session().type("Y");
  (void)run.session().waitExit();
  return fs::path(pattern);
}

// --- the table ---------------------------------------------------------------------

std::string shown(const std::optional<double>& value, double scale, int decimals) {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value * scale);
  return text;
}

std::optional<double> ratio(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

void printRow(const char* label, const std::vector<Figures>& figures,
              std::optional<double> Figures::*field, double scale, int decimals) {
  std::printf("%-44s", label);
  for (const Figures& f : figures) std::printf(" %10s", shown(f.*field, scale, decimals).c_str());
  std::printf("\n");
}

bool below(const std::vector<Figures>& figures, std::optional<double> Figures::*field) {
  if (!(figures[0].*field)) return false;
  for (std::size_t i = 1; i < figures.size(); ++i)
    if (figures[i].*field && !(*(figures[0].*field) < *(figures[i].*field))) return false;
  return true;
}

}  // namespace

int main() {
  if (const char* command = std::getenv(kLaunchVariable)) launch(command);

  const std::vector<std::string> entries = {"A", "ADDITION", "B", "SUBTRACTION", "C", "MULTIPLICATION",
                                            "D", "DIVISION",  "U", "UTILITIES"};
  auto peer = [&](const std::string& name, const std::string& binary) {
    std::vector<std::string> argv = {binary, "--menu", "QUIZZLEWHIMSIES", "14", "40", "5"};
    argv.insert(argv.end(), entries.begin(), entries.end());
    return Program{name, argv, false, "UTILITIES"};
  };
  std::vector<Program> programs = {Program{"quizl", {QUIZL_BINARY}, true, ""},
                                   peer("dialog", "/usr/bin/dialog"), peer("whiptail", "/usr/bin/whiptail")};
  std::vector<Figures> figures(programs.size());

  std::optional<fs::path> prepared = preparedDirectory(programs[0], figures[0].notes);
  std::string pattern = (fs::temp_directory_path() / "quizl-bench-peers-XXXXXX").string();
  fs::path peersDir = mkdtemp(pattern.data());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const Program& program = programs[i];
    if (!fs::exists(program.argv[0])) {
      figures[i].notes += program.name + " is not installed. ";
      continue;
    }
    if (i == 0 && !prepared) continue;
    fs::path dir = i == 0 ? *prepared : peersDir;
    measureMenu(program, dir, figures[i]);
    measureStart(program, dir, figures[i]);
    measureMenuMemory(program, dir, figures[i]);
    if (i == 0) measureQuizlSession(program, figures[i]);
  }
  if (prepared) fs::remove_all(*prepared);
  fs::remove_all(peersDir);

  std::printf("%-44s %10s %10s %10s\n", "80x25 pty, TERM=xterm-256color, LANG=C.UTF-8", "quizl", "dialog",
              "whiptail");
  printRow("first menu screen: bytes", figures, &Figures::firstScreenBytes, 1, 0);
  printRow("  lower bound: bytes", figures, &Figures::firstScreenBound, 1, 0);
  printRow("one highlight move (Down): bytes", figures, &Figures::moveBytes, 1, 0);
  printRow("  lower bound: bytes", figures, &Figures::moveBound, 1, 0);
  printRow("CPU per key press, keys 2 ms apart: us", figures, &Figures::cpuPerKeyFast, 1e6, 0);
  printRow("CPU per key press, keys 30 ms apart: us", figures, &Figures::cpuPerKeySlow, 1e6, 0);
  printRow("CPU exec to first menu screen: ms", figures, &Figures::startCpu, 1e3, 2);
  printRow("wall exec to first menu screen: ms", figures, &Figures::startWall, 1e3, 1);
  printRow("peak memory, menu and 20 moves: KiB", figures, &Figures::peakKilobytes, 1, 0);
  printRow("peak memory, quizl's whole session: KiB", figures, &Figures::sessionPeakKilobytes, 1, 0);

  std::optional<double> moveRatio = ratio(figures[0].moveBytes, figures[0].moveBound);
  std::printf("\nquizl goals:\n");
  std::printf("  fewer bytes per highlight move than both peers: %s\n", below(figures, &Figures::moveBytes) ? "yes" : "no");
  std::printf("  highlight move within 1.5x of its lower bound:  %s (%sx)\n",
              moveRatio && *moveRatio <= 1.5 ? "yes" : "no", shown(moveRatio, 1, 2).c_str());
  std::printf("  less CPU per key press than both peers (2 ms):  %s\n",
              below(figures, &Figures::cpuPerKeyFast) ? "yes" : "no");
  std::printf("  less CPU per key press than both peers (30 ms): %s\n",
              below(figures, &Figures::cpuPerKeySlow) ? "yes" : "no");
  std::printf("  less peak memory than both peers:               %s\n", below(figures, &Figures::peakKilobytes) ? "yes" : "no");
  std::printf("\nPeak memory: every program's menu and %d highlight moves; quizl's whole session (first\n"
              "run, a won prize game of 100 problems, the number-defaults editor, exit) on its own line.\n"
              "CPU per key: from /proc/PID/task/*/schedstat, median of %d batches of %d Up/Down presses\n"
              "sent at a fixed pace, each batch read until %.0f ms pass without output. Starts: median of\n"
              "%d, with SYS.CFG present and window animation off for quizl.\n",
              kMemoryMoves, kKeyBatches, kKeysPerBatch, kQuietAfterBatch * 1e3, kStartRuns);
  for (const Figures& f : figures)
    if (!f.notes.empty()) std::printf("note: %s\n", f.notes.c_str());
  return 0;
}
