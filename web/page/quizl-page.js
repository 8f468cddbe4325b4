// The page's side of the browser edition. The program (quizl.js, quizl.wasm) calls the global
// object QZ for every machine service: it paints the 25x80 cells on the canvas, queues the keys
// of key and touch events, sounds tones through Web Audio, keeps the working directory in
// IndexedDB and opens the print dialog. window.quizlTest lets the browser tests read the
// screen, the tones and the printed text back.
"use strict";

(function () {
  const ROWS = 25, COLS = 80, CELL_W = 8, CELL_H = 16;
  // The 16 PC colours: attribute bits 0-2 (blue, green, red) and 3 (bright).
  const PALETTE = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
                   "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"];
  // The cursor blinks at each tick, text with the blink bit at every second one.
  const BLINK_TICK_MS = 267;
  const DIR = "/quizl";  // the program's working directory, kept in IndexedDB
  const SETTINGS = "SYS.CFG";

  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);

  const test = {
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

  // The test hook's lists keep the latest entries only.
  function keep(list, entry) {
    list.push(entry);
    if (list.length > 1000) list.shift();
  }

  // ---- glyphs and painting ------------------------------------------------------------

  function colourAtlas(glyphs, colour) {
    const canvas = document.createElement("canvas");
    canvas.width = 256 * CELL_W;
    canvas.height = CELL_H;
    const g = canvas.getContext("2d");
    const image = g.createImageData(canvas.width, CELL_H);
    const rgb = [1, 3, 5].map((i) => parseInt(colour.substr(i, 2), 16));
    for (let code = 0; code < 256; ++code)
      for (let y = 0; y < CELL_H; ++y) {
        const bits = glyphs[code * CELL_H + y];
        for (let x = 0; x < CELL_W; ++x) {
          if (!(bits & (0x80 >> x))) continue;
          const at = (y * canvas.width + code * CELL_W + x) * 4;
          image.data.set(rgb, at);
          image.data[at + 3] = 255;
        }
      }
    g.putImageData(image, 0, 0);
    return canvas;
  }

  class Painter {
    constructor(canvas, glyphs) {
      canvas.width = COLS * CELL_W;
      canvas.height = ROWS * CELL_H;
      this.g = canvas.getContext("2d", { alpha: false });
      this.atlases = PALETTE.map((colour) => colourAtlas(glyphs, colour));
      this.cells = new Uint8Array(ROWS * COLS * 2);  // what the canvas shows
      this.painted = false;
      this.cursor = { shown: false, row: 0, col: 0 };
      this.tick = 0;
      this.timer = null;
      this.blinking = 0;
    }

    drawCell(index) {
      const ch = this.cells[index * 2], attr = this.cells[index * 2 + 1];
      const row = Math.floor(index / COLS), col = index % COLS;
      const x = col * CELL_W, y = row * CELL_H;
      const fg = attr & 15;
      this.g.fillStyle = PALETTE[(attr >> 4) & 7];
      this.g.fillRect(x, y, CELL_W, CELL_H);
      if (!(attr & 0x80) || this.tick % 4 < 2)
        this.g.drawImage(this.atlases[fg], ch * CELL_W, 0, CELL_W, CELL_H, x, y, CELL_W, CELL_H);
      const c = this.cursor;
      if (c.shown && c.row === row && c.col === col && this.tick % 2 === 0) {
        this.g.fillStyle = PALETTE[fg];
        this.g.fillRect(x, y + CELL_H - 3, CELL_W, 2);
      }
      ++test.cellsPainted;
    }

    cursorIndex() {
      const c = this.cursor;
      return c.row >= 0 && c.row < ROWS && c.col >= 0 && c.col < COLS ? c.row * COLS + c.col : -1;
    }

    // Repaints only the cells that differ from what the canvas shows, and the cursor's cells.
    present(cells, cursorShown, row, col) {
      const oldCursor = this.cursor.shown ? this.cursorIndex() : -1;
      this.cursor = { shown: cursorShown, row, col };
      const newCursor = cursorShown ? this.cursorIndex() : -1;
      if (newCursor !== oldCursor) this.tick = 0;  // a moved cursor shows at once
      let blinking = 0;
      for (let i = 0; i < ROWS * COLS; ++i) {
        const ch = cells[i * 2], attr = cells[i * 2 + 1];
        if (attr & 0x80) ++blinking;
        if (this.painted && this.cells[i * 2] === ch && this.cells[i * 2 + 1] === attr && i !== oldCursor &&
            i !== newCursor)
          continue;
        this.cells[i * 2] = ch;
        this.cells[i * 2 + 1] = attr;
        this.drawCell(i);
      }
      this.painted = true;
      this.blinking = blinking;
      this.keepBlinking();
    }

    // The blink timer runs only while something on the screen blinks.
    keepBlinking() {
      const needed = this.blinking > 0 || (this.cursor.shown && this.cursorIndex() >= 0);
      if (needed && this.timer === null) {
        this.timer = setInterval(() => this.blink(), BLINK_TICK_MS);
      } else if (!needed && this.timer !== null) {
        clearInterval(this.timer);
        this.timer = null;
      }
    }

    blink() {
      ++this.tick;
      const cursor = this.cursor.shown ? this.cursorIndex() : -1;
      for (let i = 0; i < ROWS * COLS; ++i)
        if ((this.cells[i * 2 + 1] & 0x80 && this.tick % 2 === 0) || i === cursor) this.drawCell(i);
    }
  }

  // ---- the code-page-437 table ----------------------------------------------------------

  let glyphCodePoints = null;          // code -> Unicode code point
  const typedCodes = new Map();        // Unicode code point -> code, for typed characters

  // Typed characters are ASCII and the code page's upper half, as in the terminal edition: the
  // glyphs of the control codes and of 127 are left out, so that a typed left arrow is no Esc
  // and a typed section sign no Ctrl+U.
  function setGlyphTable(codePoints) {
    glyphCodePoints = codePoints;
    for (let code = 255; code >= 128; --code) typedCodes.set(codePoints[code], code);
    for (let code = 32; code < 127; ++code) typedCodes.set(code, code);
  }

  function decode(bytes, keepLayout) {
    let text = "";
    for (const b of bytes) {
      if (keepLayout && (b === 10 || b === 9 || b === 12)) text += String.fromCharCode(b);
      else if (keepLayout && b === 13) continue;
      else text += String.fromCodePoint(glyphCodePoints[b]);
    }
    return text;
  }

  // ---- keys ----------------------------------------------------------------------------

  const NAMED_KEYS = { Enter: 13, Escape: 27, ArrowUp: 5, ArrowDown: 24, ArrowLeft: 19, ArrowRight: 4, Home: 1,
                       End: 6, PageUp: 18, PageDown: 3, Insert: 22, Delete: 7, Backspace: 8, Tab: 9, F1: 28,
                       F7: -6 };
  const CTRL_KEYS = { ArrowLeft: 26, ArrowRight: 2, Home: 29, Backspace: 127 };

  // The program's code for a key event, or null for a key it has no code for.
  function keyCode(event) {
    if (event.altKey || event.metaKey) return null;
    if (event.ctrlKey && event.key in CTRL_KEYS) return CTRL_KEYS[event.key];
    if (event.key === "Tab" && event.shiftKey) return 271;
    if (event.key in NAMED_KEYS) return NAMED_KEYS[event.key];
    if (event.ctrlKey) {
      const letter = /^Key([A-Z])$/.exec(event.code);
      return letter ? letter[1].charCodeAt(0) - 64 : null;
    }
    const chars = Array.from(event.key);
    if (chars.length !== 1) return null;
    const code = typedCodes.get(chars[0].codePointAt(0));
    return code === undefined ? null : code;
  }

  const queue = [];
  let waiter = null, waitTimer = null, keyTime = null;

  function pushKey(code, time) {
    queue.push(code);
    if (keyTime === null) keyTime = time;
    if (waiter) {
      const wakeUp = waiter;
      waiter = null;
      test.idle = false;
      clearTimeout(waitTimer);
      wakeUp(queue.shift());
    }
  }

  function waitKey(timeoutMs, wakeUp) {
    noteFrame();
    if (queue.length) return wakeUp(queue.shift());
    waiter = wakeUp;
    test.idle = true;
    ++test.waits;
    if (timeoutMs >= 0)
      waitTimer = setTimeout(() => {
        waiter = null;
        test.idle = false;
        wakeUp(0);
      }, timeoutMs);
  }

  // The program's pauses: a timer, so the page stays free for its events meanwhile.
  function sleep(ms, wakeUp) {
    test.sleptMs += ms;
    setTimeout(() => wakeUp(0), ms);
  }

  // Times the frame that follows a key (and the very first screen) for the benchmark.
  function noteFrame() {
    const started = keyTime;
    keyTime = null;
    if (started !== null) keep(test.keyWorkMs, performance.now() - started);
    if (started === null && test.firstScreenMs !== null) return;
    requestAnimationFrame(() => {
      const now = performance.now();
      if (test.firstScreenMs === null) test.firstScreenMs = now;
      else if (started !== null) keep(test.keyToFrameMs, now - started);
    });
  }

  document.addEventListener("keydown", (event) => {
    if (event.target instanceof HTMLInputElement) return;
    const code = keyCode(event);
    if (code === null) return;
    event.preventDefault();
    keep(test.keyLog, { key: event.key, code, prevented: event.defaultPrevented });
    if (restartProgram && code === 13) restartProgram();
    else pushKey(code, event.timeStamp);
  });

  // ---- touch keys ---------------------------------------------------------------------

  const TOUCH_KEYS = [["1", 49], ["2", 50], ["3", 51], ["4", 52], ["5", 53], ["6", 54], ["7", 55], ["8", 56],
                      ["9", 57], ["0", 48], ["\u2190 Del", 8], ["Enter", 13], ["Esc", 27], ["\u2191", 5],
                      ["\u2193", 24], ["\u2190", 19], ["\u2192", 4], ["F1", 28], ["F7", -6], ["ABC", null]];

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

  function buildTouchKeys() {
    const letters = $("touch-letters");
    for (const [label, code] of TOUCH_KEYS)
      $("touch-main").append(touchButton(label, code === null
        ? () => { letters.hidden = !letters.hidden; fit(); }
        : () => pushKey(code, performance.now())));
    for (let c = 65; c <= 90; ++c)
      letters.append(touchButton(String.fromCharCode(c), () => pushKey(c, performance.now())));
    letters.append(touchButton("Space", () => pushKey(32, performance.now())));
    const toggle = $("keys-toggle");
    const show = (shown) => {
      $("touch-keys").hidden = !shown;
      toggle.setAttribute("aria-pressed", String(shown));
      fit();
    };
    toggle.addEventListener("click", () => { show($("touch-keys").hidden); toggle.blur(); });
    show(matchMedia("(pointer: coarse)").matches);
  }

  // ---- sound --------------------------------------------------------------------------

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

  function restAudioSoon() {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => audio.suspend(), QUIET_MS);
  }

  function tone(hertz, seconds) {
    const sounded = audio !== null && !muted;
    keep(test.tones, { hertz, ms: Math.round(seconds * 1000), sounded });
    if (!sounded) return;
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
  }

  function showMute() {
    const button = $("mute");
    button.textContent = muted ? "Sound off" : "Sound on";
    button.setAttribute("aria-pressed", String(muted));
  }

  // ---- files --------------------------------------------------------------------------

  function say(text) {
    $("status").textContent = text;
  }

  // The stored name of the settings file in any letter case, or null.
  function settingsName() {
    return FS.readdir(DIR).find((name) => name.toUpperCase() === SETTINGS) || null;
  }

  function storeFiles(done) {
    FS.syncfs(false, (error) => {
      if (error) say("Could not keep the settings in this browser");
      done(error ? 1 : 0);
    });
  }

  function downloadSettings() {
    const name = settingsName();
    if (!name) return say("No " + SETTINGS + " yet: it is written at the end of the first run");
    const url = URL.createObjectURL(new Blob([FS.readFile(DIR + "/" + name)], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = SETTINGS;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // A loaded file replaces the stored one; the program starts again to read it.
  async function uploadSettings(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const old = settingsName();
    if (old && old !== SETTINGS) FS.unlink(DIR + "/" + old);
    FS.writeFile(DIR + "/" + SETTINGS, bytes);
    storeFiles(() => location.reload());
  }

  // ---- printing -----------------------------------------------------------------------

  function print(bytes) {
    const text = decode(bytes, true).replace(/\f+$/, "");
    keep(test.printed, text);
    $("print-area").textContent = text;
    setTimeout(() => window.print(), 0);
  }

  // ---- end and restart ----------------------------------------------------------------

  let restartProgram = null;

  // Shows the end panel; its button (or Enter) starts the program again.
  function programEnded(status, report, wakeUp) {
    test.ended = { status, report };
    test.idle = true;
    $("ended-text").textContent = status === 0 ? "The program has ended." : "The program ended after a failure.";
    $("report").textContent = report;
    $("ended").hidden = false;
    restartProgram = () => {
      restartProgram = null;
      $("ended").hidden = true;
      test.ended = null;
      test.idle = false;
      queue.length = 0;  // keys pressed meanwhile were not meant for the new run
      wakeUp(0);
    };
  }

  // ---- layout -------------------------------------------------------------------------

  // The screen keeps the 4:3 shape of a PC monitor and fills what the buttons leave free.
  function fit() {
    const canvas = $("screen");
    const box = $("screen-box");
    canvas.style.width = canvas.style.height = "0";
    const width = Math.max(160, Math.min(box.clientWidth, (box.clientHeight * 4) / 3));
    canvas.style.width = Math.floor(width) + "px";
    canvas.style.height = Math.floor((width * 3) / 4) + "px";
    // Whole glyph pixels where the screen has room for every one of them; where it has not,
    // smoothing keeps every stroke visible instead of dropping pixel columns.
    const roomy = width * devicePixelRatio >= COLS * CELL_W && ((width * 3) / 4) * devicePixelRatio >= ROWS * CELL_H;
    canvas.style.imageRendering = roomy ? "pixelated" : "auto";
  }

  // ---- start-up -----------------------------------------------------------------------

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
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    FS.chdir(DIR);
    const restored = new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) say("This browser keeps no settings: they last until the page is closed");
      resolve();
    }));
    Promise.all([glyphs, manual, restored]).then(([font, manualBytes]) => {
      painter = new Painter($("screen"), font);
      FS.writeFile(DIR + "/manual.doc", manualBytes);
      removeRunDependency("quizl-page");
    }, (error) => say("The page could not load its files: " + error.message));
  }

  window.QZ = {
    colourDisplay: params.get("display") !== "mono",
    present: (cells, cursorShown, row, col) => {
      if (++test.presents === 1) requestAnimationFrame(() => { test.firstFrameMs = performance.now(); });
      painter.present(cells, cursorShown, row, col);
    },
    waitKey,
    sleep,
    discardKeys: () => { queue.length = 0; },
    keyWaiting: () => queue.length > 0,
    tone,
    print,
    storeFiles,
    setGlyphTable,
    programEnded,
  };

  window.Module = {
    preRun: [prepare],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };

  function row(r, offset) {
    return Array.from({ length: COLS }, (_, c) => painter.cells[(r * COLS + c) * 2 + offset]);
  }

  window.quizlTest = {
    state: test,
    // The screen as 25 lines of text (glyphs as Unicode) and as 25 rows of attribute bytes.
    text: () => Array.from({ length: ROWS }, (_, r) => decode(row(r, 0), false)),
    attrs: () => Array.from({ length: ROWS }, (_, r) => row(r, 1)),
    cursor: () => ({ ...painter.cursor }),
    // The bytes of a file of the working directory (name in any letter case), or null.
    storedFile: (wanted) => {
      const name = FS.readdir(DIR).find((n) => n.toUpperCase() === wanted.toUpperCase());
      return name ? Array.from(FS.readFile(DIR + "/" + name)) : null;
    },
  };

  window.addEventListener("DOMContentLoaded", () => {
    showMute();
    $("mute").addEventListener("click", () => {
      muted = !muted;
      localStorage.setItem("quizl-muted", muted ? "1" : "0");
      showMute();
      $("mute").blur();
    });
    $("download").addEventListener("click", () => { downloadSettings(); $("download").blur(); });
    $("restart").addEventListener("click", () => restartProgram && restartProgram());
    $("upload").addEventListener("change", (event) => {
      if (event.target.files.length) uploadSettings(event.target.files[0]);
    });
    buildTouchKeys();
    fit();
  });
  window.addEventListener("resize", fit);
  for (const type of ["keydown", "pointerdown"]) document.addEventListener(type, wakeAudio, { capture: true });
  if ("serviceWorker" in navigator && location.protocol.startsWith("http"))
    navigator.serviceWorker.register("sw.js").catch(() => {});
})();
