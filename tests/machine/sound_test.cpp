// SPDX-License-Identifier: GPL-3.0-or-later
// The real speaker: the square wave it hands to ALSA, and the rhythm it keeps when
// nothing can sound.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "console/console.h"
#include "machine/sound.h"
#include "machine/tone_backends.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// A clock that really waits, as the program's own does.
class WaitingClock : public Clock {
 public:
  double secondsSinceMidnight() override { return 0; }
  void sleep(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

// What ALSA's file plugin wrote: a WAV header and 16-bit samples.
struct Recording {
  int channels = 0;
  int bitsPerSample = 0;
  unsigned rate = 0;
  std::vector<int16_t> samples;
};

uint32_t littleEndian(const std::string& bytes, std::size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Reads the fmt chunk and takes everything after the data chunk's header as samples
// (the length field is not trusted).
Recording readWav(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  Recording wav;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string id = bytes.substr(at, 4);
    uint32_t size = littleEndian(bytes, at + 4, 4);
    if (id == "fmt ") {
      wav.channels = static_cast<int>(littleEndian(bytes, at + 10, 2));
      wav.rate = littleEndian(bytes, at + 12, 4);
      wav.bitsPerSample = static_cast<int>(littleEndian(bytes, at + 22, 2));
    } else if (id == "data") {
      for (std::size_t i = at + 8; i + 2 <= bytes.size(); i += 2)
        wav.samples.push_back(static_cast<int16_t>(littleEndian(bytes, i, 2)));
      break;
    }
    at += 8 + size;
  }
  return wav;
}

// Gives each test a scratch folder, its own ALSA configuration and QUIZL_SOUND setting,
// and restores the process environment afterwards.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("QUIZL_SOUND"); }
  void TearDown() override {
    unsetenv("ALSA_CONFIG_PATH");
    unsetenv("QUIZL_SOUND");
    snd_config_update_free_global();
  }

  void useAlsaConfig(const std::string& text) {
    fs::path config = dir_ / "asound.conf";
    std::ofstream(config) << text;
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    snd_config_update_free_global();
  }

  // Sends the default device to a WAV file through a sink that takes samples at once.
  fs::path alsaToFile() {
    fs::path wav = dir_ / "tone.wav";
    useAlsaConfig("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" +
                  wav.string() + "\"\n  format \"wav\"\n}\n");
    return wav;
  }

  // Seconds one tone takes through `speaker`; the error output it wrote goes to `errors`.
  double timedTone(Speaker& speaker, double hertz, int ticks, std::string* errors = nullptr) {
    fs::path captured = dir_ / "stderr.txt";
    int saved = dup(STDERR_FILENO);
    int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    auto start = Steady::now();
    speaker.tone(hertz, ticks * kTickSeconds);
    std::chrono::duration<double> took = Steady::now() - start;
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    std::ifstream in(captured);
    if (errors) *errors = std::string{std::istreambuf_iterator<char>(in), {}};
    return took.count();
  }

  static bool onVirtualConsole() {
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY);
    bool console = tone::isVirtualConsole(fd);
    if (fd >= 0) close(fd);
    return console;
  }

  test::TempDir scratch_{"quizl-sound"};
  const fs::path& dir_ = scratch_.path();
  WaitingClock clock_;
  int bells_ = 0;
  std::function<void()> bell_ = [this] { ++bells_; };
};

// Generous for a loaded machine, yet far below what a hanging device would cost.
constexpr double kLateness = 0.5;

TEST_F(SoundTest, ToneReachesTheSoundCardAsASquareWaveOfItsFrequencyAndLength) {
  fs::path wav = alsaToFile();
  snd_pcm_t* probe = nullptr;
  int opened = snd_pcm_open(&probe, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened < 0) GTEST_SKIP() << "ALSA cannot open its file plugin here: " << snd_strerror(opened);
  snd_pcm_close(probe);
  fs::remove(wav);

  auto speaker = makeSpeaker(clock_, bell_);
  std::string errors;
  double took = timedTone(*speaker, 500, 5, &errors);

  double seconds = 5 * kTickSeconds;
  EXPECT_GE(took, seconds);
  EXPECT_LT(took, seconds + kLateness);
  EXPECT_EQ(bells_, 0) << "the sound card took the tone, so no bell";
  EXPECT_EQ(errors, "");

  Recording rec = readWav(wav);
  ASSERT_EQ(rec.channels, 1);
  ASSERT_EQ(rec.bitsPerSample, 16);
  ASSERT_GT(rec.rate, 0u);
  ASSERT_FALSE(rec.samples.empty());
  double tick = rec.rate * kTickSeconds;
  EXPECT_NEAR(static_cast<double>(rec.samples.size()), 5 * tick, tick) << "samples";

  int crossings = 0;
  for (std::size_t i = 1; i < rec.samples.size(); ++i) {
    EXPECT_EQ(std::abs(rec.samples[i]), std::abs(rec.samples[0])) << "square wave, sample " << i;
    if ((rec.samples[i] < 0) != (rec.samples[i - 1] < 0)) ++crossings;
  }
  EXPECT_GT(std::abs(rec.samples[0]), 1000) << "audible";
  double measuredHertz = crossings / 2.0 / (rec.samples.size() / static_cast<double>(rec.rate));
  EXPECT_NEAR(measuredHertz, 500, 5);
}

TEST_F(SoundTest, WithoutADeviceEveryWayStillTakesTheToneDurationAndPrintsNothing) {
  useAlsaConfig("# no devices at all\n");
  // The bell is the last resort, after a virtual console's own tone generator.
  int automaticBells = onVirtualConsole() ? 0 : 1;
  struct Case {
    const char* setting;
    int bells;
  } cases[] = {{nullptr, automaticBells}, {"alsa", 0}, {"bell", 1}, {"off", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    if (c.setting)
      setenv("QUIZL_SOUND", c.setting, 1);
    else
      unsetenv("QUIZL_SOUND");
    bells_ = 0;
    auto speaker = makeSpeaker(clock_, bell_);
    std::string errors;
    double took = timedTone(*speaker, 500, 5, &errors);
    EXPECT_GE(took, 5 * kTickSeconds);
    EXPECT_LT(took, 5 * kTickSeconds + kLateness);
    EXPECT_EQ(bells_, c.bells);
    EXPECT_EQ(errors, "");
  }
}

TEST_F(SoundTest, ThreeNoteAlarmKeepsItsRhythmOnTheBell) {
  setenv("QUIZL_SOUND", "bell", 1);
  auto speaker = makeSpeaker(clock_, bell_);
  double took = timedTone(*speaker, 200, 2) + timedTone(*speaker, 500, 3) + timedTone(*speaker, 200, 2);
  EXPECT_EQ(bells_, 3);
  EXPECT_GE(took, 7 * kTickSeconds);
  EXPECT_LT(took, 7 * kTickSeconds + kLateness);
}

TEST_F(SoundTest, SoundOffSendsNothingToAWorkingDevice) {
  fs::path wav = alsaToFile();
  setenv("QUIZL_SOUND", "off", 1);
  auto speaker = makeSpeaker(clock_, bell_);
  double took = timedTone(*speaker, 600, 1);
  EXPECT_GE(took, kTickSeconds);
  EXPECT_FALSE(fs::exists(wav));
  EXPECT_EQ(bells_, 0);
}

}  // namespace
}  // namespace qz
