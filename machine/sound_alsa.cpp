// SPDX-License-Identifier: GPL-3.0-or-later
// Square-wave tones on the sound card through ALSA; PipeWire and PulseAudio systems carry
// them through their ALSA plugins. The library is loaded at the first tone, so a session
// without tones neither waits for it at start nor carries it in memory.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "machine/dynamic_library.h"
#include "machine/tone_backends.h"

namespace qz::tone {
namespace {

using Steady = std::chrono::steady_clock;

constexpr short kAmplitude = 6000;          // a square wave is loud: about -15 dB of full scale
constexpr unsigned kLatencyMicros = 40000;  // how far ahead the device buffer runs
constexpr double kGraceSeconds = 0.15;      // longest a slow device may keep us past the tone

// The ALSA library prints its errors to stderr, which is the user's screen: drop them.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The functions of the ALSA library that the tones use.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_wait) wait = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_state) state = nullptr;
  decltype(&snd_pcm_start) start = nullptr;
  decltype(&snd_pcm_delay) delay = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
};

bool resolveAll(void* library, Alsa& api) {
  return resolveSymbol(library, "snd_lib_error_set_handler", api.setErrorHandler) &&
         resolveSymbol(library, "snd_pcm_open", api.open) &&
         resolveSymbol(library, "snd_pcm_set_params", api.setParams) &&
         resolveSymbol(library, "snd_pcm_writei", api.writei) &&
         resolveSymbol(library, "snd_pcm_wait", api.wait) &&
         resolveSymbol(library, "snd_pcm_recover", api.recover) &&
         resolveSymbol(library, "snd_pcm_state", api.state) &&
         resolveSymbol(library, "snd_pcm_start", api.start) &&
         resolveSymbol(library, "snd_pcm_delay", api.delay) &&
         resolveSymbol(library, "snd_pcm_close", api.close);
}

// The library, loaded at the first call; null when this machine has none.
const Alsa* alsa() {
  static Alsa api;
  static const bool loaded = [] {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr || !resolveAll(library, api)) return false;
    api.setErrorHandler(ignoreAlsaError);
    return true;
  }();
  return loaded ? &api : nullptr;
}

// Closes the PCM when the tone is over.
struct OpenPcm {
  const Alsa& lib;
  snd_pcm_t* pcm = nullptr;
  ~OpenPcm() {
    if (pcm) lib.close(pcm);
  }
};

std::vector<short> squareWave(double hertz, double seconds) {
  std::vector<short> samples(static_cast<std::size_t>(std::lround(seconds * kSampleRate)));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double phase = std::fmod(static_cast<double>(i) * hertz / kSampleRate, 1.0);
    samples[i] = phase < 0.5 ? kAmplitude : -kAmplitude;
  }
  return samples;
}

int millisecondsUntil(Steady::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Writes every sample, waiting for room in the device buffer, but not past `until`.
void writeAll(const OpenPcm& out, const std::vector<short>& samples, Steady::time_point until) {
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t written = out.lib.writei(out.pcm, samples.data() + done, samples.size() - done);
    if (written == -EAGAIN) {
      int wait = millisecondsUntil(until);
      if (wait == 0 || out.lib.wait(out.pcm, wait) == 0) return;
    } else if (written < 0) {
      if (out.lib.recover(out.pcm, static_cast<int>(written), 1) < 0) return;
    } else {
      done += static_cast<std::size_t>(written);
    }
  }
}

// Lets the device play what it still holds, but not past `until`.
void waitPlayed(const OpenPcm& out, Steady::time_point until) {
  if (out.lib.state(out.pcm) == SND_PCM_STATE_PREPARED) out.lib.start(out.pcm);
  while (Steady::now() < until) {
    snd_pcm_sframes_t queued = 0;
    if (out.lib.state(out.pcm) != SND_PCM_STATE_RUNNING || out.lib.delay(out.pcm, &queued) < 0 ||
        queued <= 0)
      return;
    auto needed = std::chrono::microseconds(1 + queued * 1000000LL / kSampleRate);
    std::this_thread::sleep_for(std::min<Steady::duration>(needed, until - Steady::now()));
  }
}

}  // namespace

bool playOnSoundCard(const char* device, double hertz, double seconds) {
  auto until = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                   std::chrono::duration<double>(seconds + kGraceSeconds));
  const Alsa* lib = alsa();
  if (lib == nullptr) return false;
  OpenPcm out{*lib};
  if (lib->open(&out.pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  if (lib->setParams(out.pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                     1, kLatencyMicros) < 0)
    return false;
  writeAll(out, squareWave(hertz, seconds), until);
  waitPlayed(out, until);
  return true;
}

}  // namespace qz::tone
