// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through a real CUPS scheduler: a private cupsd in a temporary directory, listening
// only on a socket there, with one raw queue whose backend appends each job to a file.
// Skipped, with the reason, where no scheduler can be started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "machine/printers.h"
#include "screens/utilities.h"
#include "state/print_file.h"
#include "support/editor_rig.h"

extern char** environ;

namespace qz::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The raw queue that start creates, and that each test enables, disables, rejects or prints to.
constexpr const char* kQueue = "quizl-test";
const fs::path kShippedManual = fs::path(QZ_SOURCE_DIR) / "doc" / "manual.doc";

// Polls `done` every 20 ms until it holds or the time is up.
template <typename Done>
bool waitUntil(Done done, double seconds) {
  // duration<double> allows fractional seconds. The deadline is only checked after `done` fails,
  // so `done` runs at least once even with zero seconds.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Starts a program; with `dieWithParent` it is killed should this test process die first.
pid_t spawn(const std::vector<std::string>& argv, bool dieWithParent) {
  // The parent gets the child's pid, or -1 when fork fails; only the child goes on to exec.
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // PR_SET_PDEATHSIG has the kernel send SIGKILL to the child when its parent dies, so a crashed
  // test leaves no scheduler running.
  if (dieWithParent) ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The pointers refer to `argv`'s strings, which outlive execvp. const_cast is needed because
  // execvp takes char* const[].
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Runs a program to its end (at most 20 seconds) and tells whether it succeeded.
bool run(const std::vector<std::string>& argv) {
  pid_t pid = spawn(argv, true);
  if (pid < 0) return false;
  int status = 0;
  // Polls without blocking for up to 20 seconds. On timeout the child is killed and then reaped,
  // so no zombie is left behind.
  if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
  }
  // Only a normal exit with status 0 counts as success; death by a signal is a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool onPath(const std::string& program) {
  // The shell's `command -v` exits with 0 only when the name resolves, which `run` turns into
  // true.
  return run({"sh", "-c", "command -v " + program + " >/dev/null"});
}

bool socketAccepts(const fs::path& socketPath) {
  // SOCK_CLOEXEC keeps the probe's descriptor out of programs spawned meanwhile.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy writes no terminator; the value-initialised address supplies the trailing zero.
  socketPath.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

// The private scheduler: configuration, spool, logs, socket and printer output in one
// temporary directory; the system's CUPS configuration is never read or written.
class PrivateCups {
 public:
  // Starts the scheduler and creates the queue; returns why it could not, or "".
  std::string start() {
    // All six tools are checked before any directory is made, and the skip reason names the first
    // one missing.
    for (const char* program : {"cupsd", "lpadmin", "cupsenable", "cupsdisable", "cupsaccept", "cupsreject"})
      if (!onPath(program)) return std::string(program) + " is not installed (Debian: cups-daemon, cups-client)";
    root_ = scratch_.emplace("quizl-cups").path();
    writeConfiguration();
    // These variables are inherited by lpadmin, cupsenable and the rest, and are read by the
    // printing code in this process, so all of them talk to the private scheduler.
    setenv("CUPS_SERVER", socket().c_str(), 1);
    setenv("CUPS_SERVERROOT", root_.c_str(), 1);  // no client.conf or lpoptions of the system
    setenv("HOME", root_.c_str(), 1);
    // With these three unset, the default destination can only come from the private scheduler,
    // which the default-destination test relies on.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    unsetenv(kPrinterVariable);
    // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and kill and waitpid act
    // on it. -c and -s name the two generated files.
    pid_ = spawn({"cupsd", "-f", "-c", (root_ / "cupsd.conf").string(), "-s", (root_ / "cups-files.conf").string()},
                 true);
    if (pid_ < 0) return "cannot start cupsd";
    // The wait ends when cupsd either exits or accepts connections. exited() is asked again
    // because an early exit also ends the wait, and the log tail then gives the reason.
    if (!waitUntil([&] { return exited() || socketAccepts(socket()); }, 15) || exited())
      return "cupsd did not come up: " + logTail();
    // The capture: URI selects the backend written by writeConfiguration; -E enables the queue and
    // makes it accept jobs.
    if (!run({"lpadmin", "-p", kQueue, "-v", "capture:" + output().string(), "-E"}))
      return "lpadmin could not create the queue: " + logTail();
    return "";
  }

  // SIGTERM first, then SIGKILL if cupsd is still running after 10 seconds. Resetting pid_ makes a
  // second call leave processes alone, and resetting scratch_ removes the directory.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 10)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    scratch_.reset();
  }

  fs::path output() const { return root_ / "printer-output"; }
  fs::path socket() const { return root_ / "cups.sock"; }
  // Waits (bounded) until the printer has received exactly `size` bytes; returns them.
  std::string received(std::size_t size) const {
    waitUntil([&] { return fileBytes(output()).value_or("").size() >= size; }, 20);
    return fileBytes(output()).value_or("");
  }
  std::string logTail() const {
    std::string log = fileBytes(root_ / "error_log").value_or("(no log)");
    // Only the last 1500 bytes are kept so failure messages stay readable.
    return log.size() > 1500 ? log.substr(log.size() - 1500) : log;
  }

 private:
  // A successful waitpid here also reaps cupsd, so afterwards pid_ no longer names a waitable
  // child.
  bool exited() {
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == pid_;
  }

  void writeConfiguration() {
    const std::string r = root_.string();
    // Listens only on the socket, with browsing and the web interface off. The allow-all location
    // and policy let the test user administer queues without authentication.
    writeBytes(root_ / "cupsd.conf",
               "Listen " + socket().string() +
                   "\nBrowsing No\nWebInterface No\nLogLevel info\nDefaultAuthType None\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    // Every path cupsd writes to lies under root_, so spool, cache, state and logs stay in the
    // temporary directory.
    writeBytes(root_ / "cups-files.conf",
               "ServerRoot " + r + "\nServerBin " + r + "/bin\nRequestRoot " + r + "/spool\nTempDir " + r +
                   "/spool\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r +
                   "/error_log\nAccessLog " + r + "/access_log\nPageLog " + r + "/page_log\nPrintcap " + r +
                   "/printcap\nSystemGroup root\n");
    for (const char* dir : {"spool", "cache", "state", "bin/backend", "bin/daemon"}) fs::create_directories(root_ / dir);
    // ServerBin points into root_, so the daemon helper is linked from the system's CUPS
    // installation under /usr/lib/cups.
    fs::create_symlink("/usr/lib/cups/daemon/cups-exec", root_ / "bin/daemon/cups-exec");
    // The backend of the queue: appends the job's bytes to the file its device URI names.
    const fs::path backend = root_ / "bin/backend/capture";
    // Called with no arguments, the script prints its discovery line. With six or more it appends
    // the job file named by the sixth argument, and otherwise standard input, to DEVICE_URI
    // without its "capture:" prefix.
    writeBytes(backend,
               "#!/bin/sh\n"
               "[ $# -eq 0 ] && { echo 'file capture \"Unknown\" \"Job capture\"'; exit 0; }\n"
               "out=${DEVICE_URI#capture:}\n"
               "if [ $# -ge 6 ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    // Replaces the permissions with read, write and execute for the owner only.
    fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);
    // Created empty so fileBytes returns "" rather than nothing, which the stopped-queue test
    // compares against.
    writeBytes(output(), "");
  }

  // Held as optional so start can create the directory and stop can remove it with reset().
  std::optional<test::TempDir> scratch_;
  fs::path root_;
  pid_t pid_ = -1;
};

class CupsPrinting : public ::testing::Test {
 protected:
  // One scheduler serves the whole suite. The reason start returns is kept, and every test skips
  // on it.
  static void SetUpTestSuite() {
    cups_ = new PrivateCups;
    skipReason_ = cups_->start();
  }
  // Also runs when start failed: stop only kills when pid_ is positive, and resetting an empty
  // optional does nothing.
  static void TearDownTestSuite() {
    cups_->stop();
    delete cups_;
  }
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << "no private CUPS scheduler: " << skipReason_;
    // Every test first re-enables the queue and makes it accept jobs, since other tests disable or
    // reject it. It then empties the output file.
    ASSERT_TRUE(run({"cupsenable", kQueue}) && run({"cupsaccept", kQueue}));
    writeBytes(cups_->output(), "");
  }

  static PrivateCups* cups_;
  static std::string skipReason_;
};
PrivateCups* CupsPrinting::cups_ = nullptr;
std::string CupsPrinting::skipReason_;

TEST_F(CupsPrinting, ManualArrivesByteForByteWithOnePageEject) {
  EditorRig rig;
  std::unique_ptr<Printer> printer = cupsPrinter(kQueue);
  EXPECT_TRUE(printer->ready());
  ASSERT_TRUE(printFile(rig.ctx, *printer, kShippedManual)) << screenText(rig.con);
  // The printed output must be the shipped manual's bytes followed by "\f\r".
  const std::string expected = *fileBytes(kShippedManual) + "\f\r";
  EXPECT_EQ(cups_->received(expected.size()), expected) << cups_->logTail();
}

TEST_F(CupsPrinting, EveryByteValueArrivesUnchangedOnTheDefaultDestination) {
  // Makes the private queue the scheduler's default, which userPrinter uses while QUIZL_PRINTER is
  // unset.
  ASSERT_TRUE(run({"lpadmin", "-d", kQueue}));
  std::unique_ptr<Printer> printer = userPrinter();  // QUIZL_PRINTER unset: the default destination
  EXPECT_EQ(printer->where(), "default printer");
  EXPECT_TRUE(printer->ready());
  std::string bytes;
  // Every byte value from 0 to 255 once, in order.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  ASSERT_TRUE(printer->print("bytes", bytes).ok);
  EXPECT_EQ(cups_->received(bytes.size()), bytes) << cups_->logTail();
}

TEST_F(CupsPrinting, StoppedQueueWarnsThenTheJobIsQueuedAnyway) {
  // A disabled queue still takes jobs but holds them; printing on the stopped queue must warn but
  // still queue the job.
  ASSERT_TRUE(run({"cupsdisable", kQueue}));
  EditorRig rig;
  // Relative path, so it lands in the EditorRig's current temporary directory.
  writeBytes("manual.doc", "stopped queue\r\n");
  setenv(kPrinterVariable, kQueue, 1);
  // 'a' then 'y' to print. The callback reads rows 20-21 at the moment the next key is asked for,
  // while the warning is on screen, and answers with a space.
  rig.terminal.key('a').key('y');
  std::string warning;
  rig.terminal.then([&] {
    warning = rowText(rig.con, 20, 37, 59) + "/" + rowText(rig.con, 21, 37, 64);
    return ' ';
  });
  rig.terminal.key(' ');
  std::unique_ptr<Printer> printer = userPrinter();  // the queue QUIZL_PRINTER names
  // The rig's own context with the CUPS printer put in place of the rig's printer.
  Context withPrinter{rig.con, rig.state, rig.calls, rig.failures, rig.files, *printer, rig.pending};
  utilitiesMenu(withPrinter);
  // Unset again so later tests once more reach the default destination.
  unsetenv(kPrinterVariable);
  EXPECT_EQ(warning, "   PRINTER IS NOT READY/PLEASE FIX AND PRESS ANY KEY");
  EXPECT_EQ(rig.speaker.tones.size(), 3u);
  // Nothing may reach the backend while the queue is disabled.
  EXPECT_EQ(fileBytes(cups_->output()), "") << "the stopped queue holds the job";
  ASSERT_TRUE(run({"cupsenable", kQueue}));
  // 17 bytes: "stopped queue" is 13, CR LF makes 15, and the appended form feed and carriage
  // return make 17.
  EXPECT_EQ(cups_->received(17), "stopped queue\r\n\f\r") << cups_->logTail();
}

TEST_F(CupsPrinting, RejectingOrUnknownQueueIsNotReadyAndTheJobFails) {
  ASSERT_TRUE(run({"cupsreject", kQueue}));
  // A queue that rejects jobs and a queue that does not exist must both be not ready, fail the job
  // and give a non-empty detail.
  for (const char* queue : {kQueue, "no-such-queue"}) {
    std::unique_ptr<Printer> printer = cupsPrinter(queue);
    EXPECT_FALSE(printer->ready()) << queue;
    PrintResult result = printer->print("job", "x");
    EXPECT_FALSE(result.ok) << queue;
    EXPECT_FALSE(result.detail.empty()) << queue;
  }
}

}  // namespace
}  // namespace qz::test
