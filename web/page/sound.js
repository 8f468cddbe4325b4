// SPDX-License-Identifier: GPL-3.0-or-later
// Sound: the program's tones as square waves through Web Audio, and the page's mute switch,
// kept in the browser's local storage.
let audio = null, quietTimer = null;
let muted = localStorage.getItem("quizl-muted") === "1";
// A running audio context costs CPU even in silence: it sleeps a while after the last tone.
const QUIET_MS = 2000;

// Browsers let sound start only after a key or a touch: the first one makes the context.
function wakeAudio() {
  if (audio) return;
  try {
    audio = new AudioContext();
    restAudioSoon();
  } catch (error) {
    audio = null;
  }
}

export function wakeAudioOnFirstGesture() {
  for (const type of ["keydown", "pointerdown"]) document.addEventListener(type, wakeAudio, { capture: true });
}

function restAudioSoon() {
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => audio.suspend(), QUIET_MS);
}

// Sounds the tone unless muted or not yet allowed; tells whether it sounded.
export function tone(hertz, seconds) {
  if (audio === null || muted) return false;
  if (audio.state === "suspended") audio.resume();
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = "square";
  oscillator.frequency.value = hertz;
  gain.gain.value = 0.08;
  oscillator.connect(gain).connect(audio.destination);
  // Scheduled on the context's clock: a resumed context starts it as soon as it runs.
  const start = audio.currentTime;
  oscillator.start(start);
  oscillator.stop(start + seconds);
  restAudioSoon();
  return true;
}

export const isMuted = () => muted;

export function setMuted(on) {
  muted = on;
  localStorage.setItem("quizl-muted", muted ? "1" : "0");
}
