// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program in an 80x25 pseudo-terminal and reads its screen through libvterm.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace qz::pty {

struct SessionOptions {
  std::string terminalType = "xterm-256color";
  // The working directory; empty means a fresh temporary one, removed afterwards.
  std::filesystem::path workDir = {};
  // Extra "NAME=value" environment entries; they override the defaults
  // (LANG=C.UTF-8, QUIZL_TEST_IDLE=1, QUIZL_NO_ANIMATION=1, QUIZL_SOUND=off, TERM).
  std::vector<std::string> environment = {};
  std::string binary = QUIZL_BINARY;
  // Arguments after the program's name (a shell can run the program with redirections).
  std::vector<std::string> arguments = {};
  // The largest file the program may write, in bytes; negative means no limit.
  long fileSizeLimit = -1;
  int rows = 25;
  int cols = 80;
};

// One screen cell as the terminal shows it.
struct ScreenCell {
  std::string text;        // the glyph as UTF-8 (a blank for an empty cell)
  std::uint8_t code = 0;   // the glyph mapped back to code page 437 ('?' when it has none)
  int fg = -1;             // indexed colour 0-15; -1 the terminal's default
  int bg = -1;
  bool bold = false, blink = false, reverse = false, underline = false;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- keyboard: each call is one write to the terminal --------------------------
  // Wait for idle after each send: a second send before that may be answered by the
  // idle announcement that belongs to the first.
  void type(std::string_view utf8);
  void press(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void pressFunctionKey(int number);
  void sendRaw(std::string_view bytes);
  void resize(int rows, int cols);
  // Sends a signal to the program (counts as a send for waitIdle).
  void sendSignal(int signal);

  // --- waiting (each fails with a screen dump instead of hanging) -------------
  // Until the program has announced that it waits for a key, after the last send.
  testing::AssertionResult waitIdle(double timeoutSeconds = 10);
  testing::AssertionResult waitForText(std::string_view utf8, double timeoutSeconds = 10);
  // Until the program has ended; then exitStatus() holds its status (128 + signal when killed).
  testing::AssertionResult waitExit(double timeoutSeconds = 10);
  int exitStatus() const { return exitStatus_; }
  bool running() const { return pid_ > 0; }

  // --- what the terminal shows ------------------------------------------------
  ScreenCell cell(int row, int col) const;
  std::string rowText(int row) const;
  // The glyphs of `length` cells from (row, col), as UTF-8.
  std::string text(int row, int col, int length) const;
  std::string screenText() const;
  // A dump with the colours of each run of cells, for failure messages.
  std::string screenDump() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreen() const { return altScreen_; }

  // --- terminal modes and error output ----------------------------------------
  bool echoOn() const;
  bool canonicalOn() const;
  std::string errorOutput() const { return stderr_; }
  std::size_t bytesRead() const { return output_.size(); }
  // Every byte the program has written to the terminal.
  const std::string& output() const { return output_; }
  int idleMarkers() const { return markers_; }
  const std::filesystem::path& workDir() const { return workDir_; }

  // A failed check with what was expected, the exit status, the error output and the screen.
  testing::AssertionResult failure(std::string_view what) const;

 private:
  void start(const SessionOptions& options);
  std::vector<std::string> childEnvironment(const SessionOptions& options) const;
  bool pump(double timeoutSeconds);
  void takeOutput(const char* bytes, std::size_t length);
  void flushKeys();
  void reap(bool wait);
  static void onKeyboardOutput(const char* bytes, std::size_t length, void* self);
  static int onTermProp(VTermProp prop, VTermValue* value, void* self);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int stderrPipe_ = -1;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  bool outputEnded_ = false;
  std::optional<test::TempDir> ownWorkDir_;  // the fresh directory made when none was given
  std::filesystem::path workDir_;
  std::string pendingKeys_;
  std::string stderr_;
  std::string output_;
  std::size_t markerMatch_ = 0;
  int markers_ = 0;
  int markersAtSend_ = 0;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
};

// The bytes of a file (empty when it cannot be read), for checking what the program wrote.
std::string readFileBytes(const std::filesystem::path& path);

}  // namespace qz::pty
