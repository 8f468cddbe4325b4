// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package: built by cpack, installed into a scratch dpkg root, started from
// there in an empty directory, and removed without leaving a file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pty/pty_session.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

CommandResult runCommand(const std::string& line) {
  CommandResult result;
  FILE* pipe = popen((line + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A scratch folder holding the built package and an empty dpkg root to install it into.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"cpack", "dpkg", "dpkg-deb", "dpkg-checkbuilddeps"})
      if (runCommand(std::string("command -v ") + tool).status != 0)
        GTEST_SKIP() << tool << " is missing; scripts/install-deps.sh installs it";
    root_ = scratch_ / "root";
    fs::create_directories(root_ / "var/lib/dpkg/info");
    fs::create_directories(root_ / "var/lib/dpkg/updates");
    std::ofstream(root_ / "var/lib/dpkg/status");
  }

  // Runs cpack on the build folder of the program under test; returns the .deb.
  fs::path buildPackage() {
    fs::path buildDir = fs::path(QUIZL_BINARY).parent_path().parent_path();
    fs::path config = buildDir / "CPackConfig.cmake";
    if (!fs::exists(config)) {
      ADD_FAILURE() << "no " << config;
      return {};
    }
    CommandResult made = runCommand("cpack -G DEB --config " + quoted(config) + " -B " +
                                    quoted(scratch_ / "packages"));
    EXPECT_EQ(made.status, 0) << made.output;
    for (const auto& entry : fs::directory_iterator(scratch_ / "packages"))
      if (entry.path().extension() == ".deb") return entry.path();
    ADD_FAILURE() << "cpack made no .deb:\n" << made.output;
    return {};
  }

  CommandResult dpkg(const std::string& arguments) {
    return runCommand("dpkg --root=" + quoted(root_) + " --force-not-root " + arguments);
  }

  // Every file under the scratch root outside dpkg's own database.
  std::string filesOutsideTheDatabase() {
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string relative = fs::relative(entry.path(), root_).string();
      if (relative.starts_with("var/lib/dpkg") || entry.is_directory()) continue;
      found += relative + "\n";
    }
    return found;
  }

  test::TempDir scratchDir_{"quizl-package"};
  const fs::path& scratch_ = scratchDir_.path();
  fs::path root_;
};

TEST_F(PackageTest, InstallsStartsOnTheFirstRunScreenAndRemovesCleanly) {
  fs::path deb = buildPackage();
  ASSERT_FALSE(deb.empty());

  // The libraries it depends on are those this machine has installed.
  CommandResult depends = runCommand("dpkg-checkbuilddeps -d \"$(dpkg-deb -f " + quoted(deb) +
                                     " Depends)\" /dev/null");
  EXPECT_EQ(depends.status, 0) << depends.output;

  // The scratch root's database knows none of them, so only that check is waived.
  CommandResult install = dpkg("--force-depends -i " + quoted(deb));
  ASSERT_EQ(install.status, 0) << install.output;
  fs::path usr = root_ / "usr";
  for (const char* file : {"bin/quizl", "share/man/man6/quizl.6", "share/doc/quizl/manual.doc",
                           "share/doc/quizl/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
    EXPECT_GT(fs::exists(usr / file) ? fs::file_size(usr / file) : 0, 0u) << file;
  }
  EXPECT_NE(fs::status(usr / "bin/quizl").permissions() & fs::perms::others_exec, fs::perms::none);

  {
    pty::SessionOptions options;
    options.binary = (usr / "bin/quizl").string();
    pty::PtySession session(options);
    ASSERT_TRUE(session.waitForText("I have detected a color"));
    ASSERT_TRUE(session.waitForText("Press \"L\" for this side"));
    session.press(VTERM_KEY_ESCAPE);  // leaves the first run without writing anything
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 0) << session.errorOutput();
    EXPECT_TRUE(fs::is_empty(session.workDir()));
  }

  CommandResult remove = dpkg("-r quizl");
  ASSERT_EQ(remove.status, 0) << remove.output;
  EXPECT_EQ(filesOutsideTheDatabase(), "");
  CommandResult listed = dpkg("-L quizl");
  EXPECT_NE(listed.status, 0) << "still installed:\n" << listed.output;
}

}  // namespace
}  // namespace qz
