// SPDX-License-Identifier: GPL-3.0-or-later
// The browser tests' and the benchmark's hook into the page (window.quizlTest). The page loads
// it only with ?test in its address, and only the tests' server (harness.mjs) has it: it wraps
// the page's services (window.QZ) to keep what the program painted, sounded, printed and
// waited for, and times each key to the frame that shows its effect.
import { decode } from "./code-page.js";
import { keyCode, keyQueue } from "./keyboard.js";
import { Painter, ROWS, COLS } from "./screen.js";
import { DIR, storedName } from "./storage.js";

const state = {
  tones: [],          // each tone as scheduled: {hertz, ms, sounded}
  keyLog: [],         // each key event the program has a code for: {key, code, prevented}
  printed: [],        // the texts sent to the print dialog
  keyToFrameMs: [],   // per key: key event to the frame after the program waits again
  keyWorkMs: [],      // per key: key event to the program waiting again, its screen painted
  firstFrameMs: null,   // navigation to the first frame the program painted
  firstScreenMs: null,  // navigation to the frame after the first wait for a key
  sleptMs: 0,         // the program's own pauses (window animations, tones)
  waits: 0,           // key waits begun with no key queued
  idle: false,        // the program waits for a key and none is queued
  ended: null,        // {status, report} once the program has ended
  presents: 0,
  cellsPainted: 0,
};
const shown = { cells: new Uint8Array(ROWS * COLS * 2), cursor: { shown: false, row: 0, col: 0 } };
let keyTime = null;  // the time stamp of the first key queued since the program last waited

// The lists keep the latest entries only.
function keep(list, entry) {
  list.push(entry);
  if (list.length > 1000) list.shift();
}

// Times the frame that follows a key (and the very first screen) for the benchmark.
function noteFrame() {
  const started = keyTime;
  keyTime = null;
  if (started !== null) keep(state.keyWorkMs, performance.now() - started);
  if (started === null && state.firstScreenMs !== null) return;
  requestAnimationFrame(() => {
    const now = performance.now();
    if (state.firstScreenMs === null) state.firstScreenMs = now;
    else if (started !== null) keep(state.keyToFrameMs, now - started);
  });
}

// Replaces the service `name` of window.QZ by around(original, ...its arguments).
function wrap(name, around) {
  const original = window.QZ[name];
  window.QZ[name] = (...args) => around(original, ...args);
}

wrap("present", (original, cells, cursorShown, row, col) => {
  if (++state.presents === 1) requestAnimationFrame(() => { state.firstFrameMs = performance.now(); });
  original(cells, cursorShown, row, col);
  shown.cells.set(cells);
  shown.cursor = { shown: cursorShown, row, col };
});
wrap("waitKey", (original, timeoutMs, wakeUp) => {
  noteFrame();
  if (keyQueue.codes.length === 0) {
    state.idle = true;
    ++state.waits;
  }
  original(timeoutMs, (code) => {
    state.idle = false;
    wakeUp(code);
  });
});
wrap("sleep", (original, ms, wakeUp) => {
  state.sleptMs += ms;
  original(ms, wakeUp);
});
wrap("tone", (original, hertz, seconds) =>
  keep(state.tones, { hertz, ms: Math.round(seconds * 1000), sounded: original(hertz, seconds) }));
wrap("print", (original, bytes) => {
  original(bytes);
  keep(state.printed, document.getElementById("print-area").textContent);
});
wrap("programEnded", (original, status, report, wakeUp) => {
  state.ended = { status, report };
  state.idle = true;
  original(status, report, (value) => {
    state.ended = null;
    state.idle = false;
    wakeUp(value);
  });
});

const drawCell = Painter.prototype.drawCell;
Painter.prototype.drawCell = function (index) {
  ++state.cellsPainted;
  drawCell.call(this, index);
};

// Keys typed and touched: the event's time stamp starts the key's timing.
const push = keyQueue.push;
keyQueue.push = function (code) {
  if (keyTime === null) keyTime = window.event ? window.event.timeStamp : performance.now();
  push.call(this, code);
};
document.addEventListener("keydown", (event) => {
  const code = keyCode(event);
  if (code !== null) keep(state.keyLog, { key: event.key, code, prevented: event.defaultPrevented });
});

const row = (r, offset) => Array.from({ length: COLS }, (_, c) => shown.cells[(r * COLS + c) * 2 + offset]);

window.quizlTest = {
  state,
  // The screen as 25 lines of text (glyphs as Unicode) and as 25 rows of attribute bytes.
  text: () => Array.from({ length: ROWS }, (_, r) => decode(row(r, 0), false)),
  attrs: () => Array.from({ length: ROWS }, (_, r) => row(r, 1)),
  cursor: () => ({ ...shown.cursor }),
  // The bytes of a file of the working directory (name in any letter case), or null.
  storedFile: (wanted) => {
    const name = storedName(wanted);
    return name ? Array.from(FS.readFile(DIR + "/" + name)) : null;
  },
};
