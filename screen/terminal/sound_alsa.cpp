// Square-wave tones on the sound card through ALSA; PipeWire and PulseAudio systems carry
// them through their ALSA plugins.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "screen/terminal/tone_backends.h"

namespace qz::tone {
namespace {

using Steady = std::chrono::steady_clock;

constexpr short kAmplitude = 6000;          // a square wave is loud: about -15 dB of full scale
constexpr unsigned kLatencyMicros = 40000;  // how far ahead the device buffer runs
constexpr double kGraceSeconds = 0.15;      // longest a slow device may keep us past the tone

// The ALSA library prints its errors to stderr, which is the user's screen: drop them.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Closes the PCM when the tone is over.
struct OpenPcm {
  snd_pcm_t* pcm = nullptr;
  ~OpenPcm() {
    if (pcm) snd_pcm_close(pcm);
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
void writeAll(snd_pcm_t* pcm, const std::vector<short>& samples, Steady::time_point until) {
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (written == -EAGAIN) {
      int wait = millisecondsUntil(until);
      if (wait == 0 || snd_pcm_wait(pcm, wait) == 0) return;
    } else if (written < 0) {
      if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return;
    } else {
      done += static_cast<std::size_t>(written);
    }
  }
}

// Lets the device play what it still holds, but not past `until`.
void waitPlayed(snd_pcm_t* pcm, Steady::time_point until) {
  if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
  while (Steady::now() < until) {
    snd_pcm_sframes_t queued = 0;
    if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm, &queued) < 0 ||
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
  snd_lib_error_set_handler(ignoreAlsaError);
  OpenPcm out;
  if (snd_pcm_open(&out.pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  if (snd_pcm_set_params(out.pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                         kSampleRate, 1, kLatencyMicros) < 0)
    return false;
  writeAll(out.pcm, squareWave(hertz, seconds), until);
  waitPlayed(out.pcm, until);
  return true;
}

}  // namespace qz::tone
