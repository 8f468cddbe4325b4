// SPDX-License-Identifier: GPL-3.0-or-later
// Painting: the program's 25x80 cells on the canvas in the 16 PC colours, with the blinking
// text and cursor, and the canvas fitted to the room the page leaves it.
export const ROWS = 25, COLS = 80;
const CELL_W = 8, CELL_H = 16;
// The 16 PC colours: attribute bits 0-2 (blue, green, red) and 3 (bright).
const PALETTE = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
                 "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"];
// The cursor blinks at each tick, text with the blink bit at every second one.
const BLINK_TICK_MS = 267;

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

export class Painter {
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

// The screen keeps the 4:3 shape of a PC monitor and fills what the buttons leave free.
export function fitScreen() {
  const canvas = document.getElementById("screen");
  const box = document.getElementById("screen-box");
  canvas.style.width = canvas.style.height = "0";
  const width = Math.max(160, Math.min(box.clientWidth, (box.clientHeight * 4) / 3));
  canvas.style.width = Math.floor(width) + "px";
  canvas.style.height = Math.floor((width * 3) / 4) + "px";
  // Whole glyph pixels where the screen has room for every one of them; where it has not,
  // smoothing keeps every stroke visible instead of dropping pixel columns.
  const roomy = width * devicePixelRatio >= COLS * CELL_W && ((width * 3) / 4) * devicePixelRatio >= ROWS * CELL_H;
  canvas.style.imageRendering = roomy ? "pixelated" : "auto";
}
