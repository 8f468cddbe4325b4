// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the browser edition's page. The program (quizl.js, quizl.wasm) calls the global
// object QZ for every machine service; this module builds it from the page's modules, loads
// the glyphs, the manual and the stored files before the program's main runs, and then loads
// the program. With ?test in the address it first loads the browser tests' hook (test-hook.js,
// which only the tests' server has).
import { setGlyphTable } from "./code-page.js";
import { print, programEnded, restartsOnEnter, showTrickyFacts, wireControls } from "./controls.js";
import { keyQueue, listenToKeyboard } from "./keyboard.js";
import { addProgressControls } from "./progress.js";
import { Painter } from "./screen.js";
import { tone, wakeAudioOnFirstGesture } from "./sound.js";
import { say } from "./status.js";
import { DIR, restoreFiles, storeFiles } from "./storage.js";

async function fetchBytes(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(name + ": " + response.status);
  return new Uint8Array(await response.arrayBuffer());
}

const glyphs = fetchBytes("cp437.font");
const manual = fetchBytes("manual.doc");
let painter = null;

// Before main runs: the glyphs are loaded, the stored files are back in the working
// directory, and the manual is beside them.
function prepare() {
  addRunDependency("quizl-page");
  Promise.all([glyphs, manual, restoreFiles()]).then(([font, manualBytes]) => {
    painter = new Painter(document.getElementById("screen"), font);
    FS.writeFile(DIR + "/manual.doc", manualBytes);
    showTrickyFacts();
    removeRunDependency("quizl-page");
  }, (error) => say("The page could not load its files: " + error.message));
}

// The program's pauses: a timer, so the page stays free for its events meanwhile.
function sleep(ms, wakeUp) {
  setTimeout(() => wakeUp(0), ms);
}

const params = new URLSearchParams(location.search);
window.QZ = {
  colourDisplay: params.get("display") !== "mono",
  present: (cells, cursorShown, row, col) => painter.present(cells, cursorShown, row, col),
  waitKey: (timeoutMs, wakeUp) => keyQueue.wait(timeoutMs, wakeUp),
  sleep,
  discardKeys: () => keyQueue.discard(),
  keyWaiting: () => keyQueue.waiting(),
  tone,
  print,
  storeFile: (path, wakeUp) => storeFiles([path], wakeUp),
  setGlyphTable,
  programEnded,
};

window.Module = {
  preRun: [prepare],
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};

wireControls();
addProgressControls();
listenToKeyboard(restartsOnEnter);
wakeAudioOnFirstGesture();
if ("serviceWorker" in navigator && location.protocol.startsWith("http"))
  navigator.serviceWorker.register("sw.js").catch(() => {});
if (params.has("test")) await import("./test-hook.js").catch((error) => console.error(error));
const program = document.createElement("script");
program.src = "quizl.js";
document.body.append(program);
