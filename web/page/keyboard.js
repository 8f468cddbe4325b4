// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and touch: the program's code for each key event and on-screen key, and the queue its
// key waits take them from.
import { KEY } from "./key-codes.js";
import { typedCode } from "./code-page.js";
import { fitScreen } from "./screen.js";

const NAMED_KEYS = { Enter: KEY.Enter, Escape: KEY.Esc, ArrowUp: KEY.Up, ArrowDown: KEY.Down, ArrowLeft: KEY.Left,
                     ArrowRight: KEY.Right, Home: KEY.Home, End: KEY.End, PageUp: KEY.PgUp, PageDown: KEY.PgDn,
                     Insert: KEY.Ins, Delete: KEY.Del, Backspace: KEY.Backspace, Tab: KEY.Tab, F1: KEY.F1,
                     F7: KEY.F7 };
const CTRL_KEYS = { ArrowLeft: KEY.CtrlLeft, ArrowRight: KEY.CtrlRight, Home: KEY.CtrlHome,
                    Backspace: KEY.CtrlBackspace };
const charCode = (character) => character.charCodeAt(0);
// The touch keys always shown; "ABC" shows and hides the row of letters.
const TOUCH_KEYS = [...[..."1234567890"].map((digit) => [digit, charCode(digit)]),
                    ["\u2190 Del", KEY.Backspace], ["Enter", KEY.Enter], ["Esc", KEY.Esc], ["\u2191", KEY.Up],
                    ["\u2193", KEY.Down], ["\u2190", KEY.Left], ["\u2192", KEY.Right], ["F1", KEY.F1],
                    ["F7", KEY.F7], ["ABC", null]];

// The program's code for a key event, or null for a key it has no code for or one typed into
// a field of the page.
export function keyCode(event) {
  if (event.target instanceof HTMLInputElement || event.altKey || event.metaKey) return null;
  if (event.ctrlKey && event.key in CTRL_KEYS) return CTRL_KEYS[event.key];
  if (event.key === "Tab" && event.shiftKey) return KEY.ShiftTab;
  if (event.key in NAMED_KEYS) return NAMED_KEYS[event.key];
  if (event.ctrlKey) {
    const letter = /^Key([A-Z])$/.exec(event.code);
    return letter ? charCode(letter[1]) - charCode("@") : null;
  }
  const chars = Array.from(event.key);
  return chars.length === 1 ? typedCode(chars[0]) : null;
}

// The keys pressed and not yet read, and the program's wait for the next one.
export const keyQueue = {
  codes: [],
  waiter: null,
  timer: null,

  push(code) {
    this.codes.push(code);
    if (!this.waiter) return;
    const wakeUp = this.waiter;
    this.waiter = null;
    clearTimeout(this.timer);
    wakeUp(this.codes.shift());
  },

  // Wakes the program with the next key, or with 0 once timeoutMs has passed (never if negative).
  wait(timeoutMs, wakeUp) {
    if (this.codes.length) return wakeUp(this.codes.shift());
    this.waiter = wakeUp;
    if (timeoutMs >= 0)
      this.timer = setTimeout(() => {
        this.waiter = null;
        wakeUp(0);
      }, timeoutMs);
  },

  discard() {
    this.codes.length = 0;
  },

  // Whether a key is queued: a window then opens at once, without its animation.
  waiting() {
    return this.codes.length > 0;
  },
};

// Key events go to the program with the browser's own action prevented; takesKey(code)
// may claim a key first (Enter starts the ended program again).
export function listenToKeyboard(takesKey) {
  document.addEventListener("keydown", (event) => {
    const code = keyCode(event);
    if (code === null) return;
    event.preventDefault();
    if (!takesKey(code)) keyQueue.push(code);
  });
}

function touchButton(label, onPress) {
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = label;
  // pointerdown with preventDefault: the button never takes the focus, so typed keys stay
  // with the program.
  button.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    onPress();
  });
  return button;
}

// The on-screen keys, shown by themselves on a touch screen and switched by their button.
export function buildTouchKeys() {
  const $ = (id) => document.getElementById(id);
  const letters = $("touch-letters");
  for (const [label, code] of TOUCH_KEYS)
    $("touch-main").append(touchButton(label, code === null
      ? () => { letters.hidden = !letters.hidden; fitScreen(); }
      : () => keyQueue.push(code)));
  for (let c = charCode("A"); c <= charCode("Z"); ++c)
    letters.append(touchButton(String.fromCharCode(c), () => keyQueue.push(c)));
  letters.append(touchButton("Space", () => keyQueue.push(charCode(" "))));
  const toggle = $("keys-toggle");
  const show = (shown) => {
    $("touch-keys").hidden = !shown;
    toggle.setAttribute("aria-pressed", String(shown));
    fitScreen();
  };
  toggle.addEventListener("click", () => { show($("touch-keys").hidden); toggle.blur(); });
  show(matchMedia("(pointer: coarse)").matches);
}
