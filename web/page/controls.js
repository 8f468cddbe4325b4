// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the screen: the bar's buttons (sound, tricky facts, settings file, touch keys), the panel
// shown when the program has ended, and the print area the print dialog prints.
import { decode } from "./code-page.js";
import { buildTouchKeys, keyQueue } from "./keyboard.js";
import { fitScreen } from "./screen.js";
import { isMuted, setMuted } from "./sound.js";
import { downloadSettings, setTrickyFacts, trickyFactsOn, uploadSettings } from "./storage.js";
import { KEY } from "./key-codes.js";

const $ = (id) => document.getElementById(id);
let restartProgram = null;  // set while the program has ended

// Shows the end panel; its button (or Enter) starts the program again.
export function programEnded(status, report, wakeUp) {
  $("ended-text").textContent = status === 0 ? "The program has ended." : "The program ended after a failure.";
  $("report").textContent = report;
  $("ended").hidden = false;
  restartProgram = () => {
    restartProgram = null;
    $("ended").hidden = true;
    keyQueue.discard();  // keys pressed meanwhile were not meant for the new run
    wakeUp(0);
  };
}

// Enter after the end starts the program again; every other key goes to the program.
export function restartsOnEnter(code) {
  if (!restartProgram || code !== KEY.Enter) return false;
  restartProgram();
  return true;
}

export function print(bytes) {
  $("print-area").textContent = decode(bytes, true).replace(/\f+$/, "");
  setTimeout(() => window.print(), 0);
}

function showMute() {
  const button = $("mute");
  button.textContent = isMuted() ? "Sound off" : "Sound on";
  button.setAttribute("aria-pressed", String(isMuted()));
}

// The tricky-facts switch as stored; it can be pressed once the stored files are back.
export function showTrickyFacts() {
  const button = $("tricky");
  const on = trickyFactsOn();
  button.textContent = on ? "Tricky on" : "Tricky off";
  button.setAttribute("aria-pressed", String(on));
  button.disabled = false;
}

export function wireControls() {
  showMute();
  $("mute").addEventListener("click", () => {
    setMuted(!isMuted());
    showMute();
    $("mute").blur();
  });
  $("tricky").addEventListener("click", () => {
    setTrickyFacts(!trickyFactsOn());  // the next practice game follows it
    showTrickyFacts();
    $("tricky").blur();
  });
  $("download").addEventListener("click", () => { downloadSettings(); $("download").blur(); });
  $("restart").addEventListener("click", () => restartProgram && restartProgram());
  $("upload").addEventListener("change", (event) => {
    if (event.target.files.length) uploadSettings(event.target.files[0]);
  });
  buildTouchKeys();
  fitScreen();
  window.addEventListener("resize", fitScreen);
}
