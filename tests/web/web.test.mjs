// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition in Debian's headless Chromium: the screens read back through the page's
// test hook, SYS.CFG kept across reloads, and the same SYS.CFG bytes as the terminal edition
// in both directions (the terminal edition runs in a pseudo-terminal through terminal_edition).
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync, existsSync, rmSync, readdirSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { pathToFileURL } from "node:url";
import { serveSite, launchBrowser, Driver, sourceDir, siteDir } from "./harness.mjs";

const terminalEdition = process.env.QZ_TERMINAL_EDITION || join(sourceDir, "build", "tests", "terminal_edition");
// Screenshots of the main menu go here (QZ_WEB_SHOTS to choose another folder).
const shotsDir = process.env.QZ_WEB_SHOTS || join(sourceDir, "build-web", "screenshots");

// The settings file's name, made at build time from state/settings_file.h for the page.
const { SETTINGS_FILE_NAME } = await import(pathToFileURL(join(siteDir, "file-names.js")).href);

const TITLE = "<<< QUIZZLEWHIMSIES >>>";
// PC attributes: foreground in bits 0-3, background in bits 4-6.
const attr = (fg, bg) => (bg << 4) | fg;
const RED = 4, LIGHT_GREY = 7, YELLOW = 14, BRIGHT_CYAN = 11, BRIGHT_WHITE = 15;
const SHADE = "\u2592";

// The keys of the first run on a colour display: left side (colour), no printer, past the hint.
const FIRST_RUN = ["l", "n", " "];
// From the main menu into the defaults editor, to the prize game's number of problems for
// addition (after the 32 range fields of the other two activities).
const TO_ADDITION_PROBLEMS = ["u", "b", ...Array(32).fill("Tab")];

let server, browser, work;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  work = mkdtempSync(join(tmpdir(), "quizl-web-"));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// A page in a browser context of its own: empty storage, as on a first visit.
async function freshPage(viewport, query = "") {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  const driver = new Driver(page);
  await page.goto(server.page(query));
  await driver.waitIdle(0);
  return driver;
}

// Puppeteer key names for single characters, named keys as they are.
async function keys(driver, list) {
  for (const key of list) await driver.press(key);
}

async function firstRun(driver) {
  assert.equal(await driver.text(2, 6, 23), "I have detected a color", await driver.screenDump());
  await keys(driver, FIRST_RUN);
  assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());
}

async function reload(driver) {
  await driver.page.reload();
  await driver.waitIdle(0);
}

// Runs the terminal edition in `dir` with the steps (see terminal_edition.cpp); its screen.
function runTerminal(dir, steps) {
  return execFileSync(terminalEdition, [dir, ...steps], { encoding: "utf8", timeout: 60000 }).split("\n");
}

const terminalSteps = (list) => list.map((k) => (k === "Tab" ? "k:tab" : k === "F7" ? "f:7" : "t:" + k));

// Clicks a download button of the page and returns the bytes of the file the browser saved.
async function download(driver, name, button = "#download", file = SETTINGS_FILE_NAME) {
  const dir = join(work, name);
  mkdirSync(dir);
  const cdp = await driver.page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior",
                 { behavior: "allow", downloadPath: dir, browserContextId: driver.page.browserContext().id });
  await driver.page.click(button);
  const saved = join(dir, file);
  for (let i = 0; i < 100 && !(existsSync(saved) && readdirSync(dir).length === 1); ++i)
    await new Promise((r) => setTimeout(r, 50));
  return readFileSync(saved);
}

// The page's key table, made from console/keys.h at build time: code by name (Enter for kEnter).
function keyTable(driver) {
  return driver.page.evaluate(() => import("./key-codes.js").then((module) => ({ ...module.KEY })));
}

async function storedBytes(driver, name = SETTINGS_FILE_NAME) {
  const bytes = await driver.page.evaluate((n) => window.quizlTest.storedFile(n), name);
  return bytes && Buffer.from(bytes);
}

// The answer to the addition problem at row 10 from column 28 ("7 + 5 = ").
async function additionAnswer(driver) {
  const m = /^\s*(\d+)\s*\+\s*(\d+)\s*=/.exec(await driver.text(10, 28, 20));
  assert.ok(m, await driver.screenDump());
  return Number(m[1]) + Number(m[2]);
}

describe("first run and the main screen", () => {
  test("first run on a colour display: main screen in the colour scheme, SYS.CFG as the terminal edition writes it, screenshots", async () => {
    const driver = await freshPage({ width: 1280, height: 800 });
    await firstRun(driver);
    assert.equal(await driver.attr(2, 27), attr(BRIGHT_CYAN, RED));
    assert.equal(await driver.attr(4, 28), attr(YELLOW, LIGHT_GREY), "highlighted first entry");
    assert.equal(await driver.attr(5, 28), attr(BRIGHT_WHITE, RED));
    assert.equal(await driver.text(13, 5, 14), "LAST 5 WINNERS");
    for (let row = 15; row <= 19; ++row) assert.equal(await driver.text(row, 5, 16), "NONE YET        ");
    assert.equal(await driver.text(24, 36, 17), "VERSION: 11/07/91");
    assert.equal((await driver.page.evaluate(() => window.quizlTest.cursor())).shown, false);

    const dir = mkdtempSync(join(work, "first-run-"));
    runTerminal(dir, terminalSteps(FIRST_RUN));
    const native = readFileSync(join(dir, SETTINGS_FILE_NAME));
    assert.deepEqual(await storedBytes(driver), native, "the page's SYS.CFG equals the terminal edition's");
    assert.deepEqual(await download(driver, "first-run"), native, "the downloaded file is the stored one");

    mkdirSync(shotsDir, { recursive: true });
    await driver.page.screenshot({ path: join(shotsDir, "main-menu-1280x800.png") });
    await driver.page.setViewport({ width: 800, height: 480 });
    await driver.page.screenshot({ path: join(shotsDir, "main-menu-800x480.png") });
    const box = await driver.page.$eval("#screen", (c) => [c.clientWidth, c.clientHeight]);
    assert.ok(box[0] <= 800 && box[1] <= 480 && Math.abs(box[0] / box[1] - 4 / 3) < 0.02, `screen box ${box}`);
    assert.deepEqual(driver.errors, []);
  });

  test("a phone in landscape: touch keys beside a screen that keeps most of the width, letters on demand", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: { width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                     isLandscape: true }, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    const driver = new Driver(page);
    await page.goto(server.page());
    await driver.waitIdle(0);
    // A tap on an on-screen key; one that types waits for the program to take it.
    const tap = async (selector, label, types = true) => {
      const before = await driver.waits();
      const box = await page.$$eval(selector, (buttons, l) => {
        const r = buttons.find((b) => b.textContent === l).getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
      }, label);
      await page.touchscreen.tap(...box);
      if (types) await driver.waitIdle(before);
    };
    assert.equal(await page.$eval("#touch-keys", (e) => e.hidden), false, "touch keys on by themselves");
    assert.equal(await page.$eval("#touch-letters", (e) => e.hidden), true);
    await tap("#touch-main button", "ABC", false);
    assert.equal(await page.$eval("#touch-letters", (e) => e.hidden), false);
    await tap("#touch-letters button", "L");
    await tap("#touch-letters button", "N");
    await tap("#touch-letters button", "Space");
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());
    await tap("#touch-main button", "\u2193");
    assert.equal(await driver.attr(5, 28), attr(YELLOW, LIGHT_GREY), "the highlight moved down\n" + (await driver.screenDump()));
    const [width, height] = await page.$eval("#screen", (c) => [c.clientWidth, c.clientHeight]);
    assert.ok(width >= 400 && Math.abs(width / height - 4 / 3) < 0.02, `screen ${width}x${height}`);
    mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: join(shotsDir, "main-menu-phone-740x360.png") });
    await context.close();
  });

  test("on a monochrome display (?display=mono) the first run asks only for the printer and the screen is shaded", async () => {
    const driver = await freshPage(undefined, "display=mono");
    assert.equal(await driver.text(4, 17, 39), "DO YOU HAVE A PRINTER CONNECTED (Y/N)? ", await driver.screenDump());
    await keys(driver, ["n", " "]);
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());
    assert.equal(await driver.text(0, 0, 1), SHADE);
    assert.equal(await driver.text(10, 79, 1), SHADE);
  });

  test("F1 on the main menu shows its help page with the help tone (silent when muted); a key or the touch Esc key gives the screen back", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    const mainScreen = await driver.lines();
    const tonesBefore = (await driver.state()).tones.length;
    await driver.press("F1");
    const help = (await driver.lines()).join("\n");
    assert.notDeepEqual(await driver.lines(), mainScreen);
    assert.match(help, /HELP/, help);
    assert.deepEqual((await driver.state()).tones.slice(tonesBefore), [{ hertz: 600, ms: 55, sounded: true }]);
    await driver.press("Escape");
    assert.deepEqual(await driver.lines(), mainScreen);

    // Muted, the tone still takes its time in the program but is not sounded.
    await driver.page.click("#mute");
    await driver.press("F1");
    assert.deepEqual((await driver.state()).tones.slice(tonesBefore + 1), [{ hertz: 600, ms: 55, sounded: false }]);
    await driver.press("Escape");
    await driver.page.click("#mute");

    // The same through the on-screen keys a touch screen shows.
    await driver.page.click("#keys-toggle");
    const touch = async (label) => {
      const before = await driver.waits();
      await driver.page.$$eval("#touch-main button", (buttons, l) => buttons.find((b) => b.textContent === l)
        .dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true })), label);
      await driver.waitIdle(before);
    };
    await touch("F1");
    assert.equal((await driver.lines()).join("\n"), help);
    await touch("Esc");
    assert.deepEqual(await driver.lines(), mainScreen);
  });
});

describe("the page every user loads", () => {
  test("has no test hook: without ?test the program paints its first screen, the hook neither requested nor in the site", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const requested = [];
    page.on("request", (request) => requested.push(new URL(request.url()).pathname));
    await page.goto(server.url);
    await page.waitForFunction(() => {
      const canvas = document.getElementById("screen");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      return data.some((value, i) => i % 4 !== 3 && value > 0);
    }, { timeout: 15000, polling: 100 });
    assert.equal(await page.evaluate(() => typeof window.quizlTest), "undefined");
    assert.ok(requested.includes("/quizl.wasm"), requested.join(" "));
    assert.ok(!requested.some((path) => path.includes("test-hook")), requested.join(" "));
    const withHook = readdirSync(siteDir).filter((name) => readFileSync(join(siteDir, name)).includes("quizlTest"));
    assert.deepEqual(withHook, [], "site files that name the test hook");
    await context.close();
  });
});

describe("the canvas", () => {
  // The colour of a canvas pixel as [r, g, b] (the canvas has 8x16 pixels per cell).
  const pixels = (driver, x, y, width, height) => driver.page.$eval("#screen", (canvas, box) =>
    Array.from(canvas.getContext("2d").getImageData(...box).data), [x, y, width, height]);

  test("a highlight move repaints only the cells that changed; box lines join without gaps", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    const painted = () => driver.page.evaluate(() => window.quizlTest.state.cellsPainted);
    const before = await painted();
    await driver.press("ArrowDown");
    const repainted = (await painted()) - before;
    // Two prompts of the menu change colour: about two dozen cells each, not the screen's 2000.
    assert.ok(repainted >= 20 && repainted <= 80, `cells repainted: ${repainted}`);

    // Row 22 is the key-hint bar's separator: 80 single horizontal lines, one unbroken line of
    // pixels across the whole canvas in the line's colour.
    assert.equal(await driver.text(22, 0, 80), "\u2500".repeat(80));
    const rowPixels = await pixels(driver, 0, 22 * 16, 640, 16);
    const lineRows = [];
    for (let y = 0; y < 16; ++y) {
      const row = rowPixels.slice(y * 640 * 4, (y + 1) * 640 * 4);
      const first = row.slice(0, 3).join();
      if (first !== rowPixels.slice(0, 3).join() && row.every((v, i) => i % 4 === 3 || v === row[i % 4]))
        lineRows.push(y);
    }
    assert.ok(lineRows.length >= 1, "an unbroken line of the line's colour across all 640 pixels");
  });

  test("blinking cells and the cursor blink; the rest of the screen stays", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    // Full blocks in bright white on blue; (0, 0) blinks; (0, 1) is blank, with the cursor.
    await driver.page.evaluate(() => {
      const cells = new Uint8Array(4000);
      for (let i = 0; i < 2000; ++i) { cells[i * 2] = 0xDB; cells[i * 2 + 1] = 0x1F; }
      cells[1] = 0x9F;
      cells[2] = 0x20;
      window.QZ.present(cells, true, 0, 1);
    });
    const samples = [];
    for (let i = 0; i < 12; ++i) {
      samples.push((await pixels(driver, 0, 0, 24, 16)).filter((_, k) => k % 4 === 0));
      await new Promise((r) => setTimeout(r, 90));
    }
    // The red channel: 255 where bright white shows, 0 where the blue background does.
    const at = (sample, x, y) => sample[y * 24 + x];
    const distinct = (x, y) => new Set(samples.map((sample) => at(sample, x, y))).size;
    assert.equal(distinct(4, 8), 2, "the blinking cell shows and hides its glyph");
    assert.equal(distinct(12, 13), 2, "the cursor's line comes and goes");
    assert.equal(distinct(12, 2), 1, "the blank cell above the cursor's line stays");
    assert.equal(distinct(20, 8), 1, "a steady cell stays");
  });
});

describe("settings kept in the browser and exchanged with the terminal edition", () => {
  test("F7 in the defaults editor saves the same bytes as the terminal edition, and the value is there after a reload", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    await keys(driver, TO_ADDITION_PROBLEMS);
    assert.match(await driver.text(16, 0, 40), /ADDITION:\s+100/, await driver.screenDump());
    await keys(driver, ["2", "F7"]);
    assert.equal(await driver.text(2, 27, 23), TITLE, "F7 leads back to the main menu");

    const dir = mkdtempSync(join(work, "editor-"));
    runTerminal(dir, terminalSteps([...FIRST_RUN, ...TO_ADDITION_PROBLEMS, "2", "F7"]));
    assert.deepEqual(await storedBytes(driver), readFileSync(join(dir, SETTINGS_FILE_NAME)));

    await reload(driver);
    await keys(driver, ["u", "b"]);
    assert.match(await driver.text(16, 0, 40), /ADDITION:\s+2\s/, await driver.screenDump());
  });

  test("a prize game won puts the winner on the board, which a reload keeps and the terminal edition shows from the downloaded file", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    await keys(driver, [...TO_ADDITION_PROBLEMS, "2", "F7"]);
    await keys(driver, ["a", "c"]);
    assert.equal(await driver.text(13, 12, 53), "PRIZE YOU WILL BE COMPETING FOR: EXTRA HOUR OF TV    ",
                 await driver.screenDump());
    await driver.press(" ");
    for (let problem = 1; problem <= 2; ++problem) {
      assert.equal(await driver.text(2, 3, 12), `PROBLEM #: ${problem}`, await driver.screenDump());
      await keys(driver, [...String(await additionAnswer(driver)), "Enter"]);
    }
    assert.equal(await driver.text(17, 25, 30), "YOU WIN A EXTRA HOUR OF TV    ", await driver.screenDump());
    const timeUsed = await driver.text(4, 9, 5);
    await keys(driver, ["A", "D", "A", "Enter"]);
    const line = "ADA               ADDITION      2          5    0-12/ 0-12    " + timeUsed;
    assert.equal(await driver.text(15, 5, 67), line, await driver.screenDump());
    assert.equal(await driver.text(16, 5, 15), "NONE YET       ");

    await reload(driver);
    assert.equal(await driver.text(15, 5, 67), line, "the board after a reload\n" + (await driver.screenDump()));
    const record = (await storedBytes(driver, "HISTORY.CSV"))?.toString("latin1").trim().split("\r\n");
    assert.equal(record?.length, 2, `the game record kept across the reload: a header and the game\n${record}`);
    assert.match(record[1], /ADA/);

    const dir = mkdtempSync(join(work, "winner-"));
    writeFileSync(join(dir, SETTINGS_FILE_NAME), await download(driver, "winner"));
    const terminal = runTerminal(dir, []);
    assert.equal(terminal[2].substr(27, 23), TITLE, terminal.join("\n"));
    assert.equal(terminal[15].substr(5, 67), line, terminal.join("\n"));
  });

  test("two tabs of the site each win a prize game: both winners stay on the board, after a reload too", async () => {
    const context = await browser.createBrowserContext();
    const open = async () => {
      const driver = new Driver(await context.newPage());
      await driver.page.goto(server.page());
      await driver.waitIdle(0);
      return driver;
    };
    const first = await open();
    await firstRun(first);
    await keys(first, [...TO_ADDITION_PROBLEMS, "1", "F7"]);  // prize games of one problem
    const second = await open();
    assert.equal(await second.text(2, 27, 23), TITLE, await second.screenDump());
    const win = async (driver, name) => {
      await driver.page.bringToFront();
      await keys(driver, ["a", "c", " "]);
      await keys(driver, [...String(await additionAnswer(driver)), "Enter"]);
      assert.equal(await driver.text(17, 25, 10), "YOU WIN A ", await driver.screenDump());
      await keys(driver, [...name, "Enter"]);
    };
    await win(first, "ADA");
    await win(second, "BEA");
    assert.equal(await second.text(15, 5, 4), "BEA ", await second.screenDump());
    assert.equal(await second.text(16, 5, 4), "ADA ", await second.screenDump());
    await first.page.bringToFront();
    await reload(first);
    assert.equal(await first.text(15, 5, 4), "BEA ", await first.screenDump());
    assert.equal(await first.text(16, 5, 4), "ADA ", await first.screenDump());
    assert.deepEqual([...first.errors, ...second.errors], []);
    await context.close();
  });

  test("a SYS.CFG the terminal edition wrote loads in the page: its monochrome choice and its saved range", async () => {
    const dir = mkdtempSync(join(work, "terminal-"));
    runTerminal(dir, ["t:r", "t:n", "t: ", "t:u", "t:b", "k:tab", "t:9", "f:7"]);
    const driver = await freshPage();
    await firstRun(driver);
    const input = await driver.page.$("#upload");
    const navigation = driver.page.waitForNavigation();
    await input.uploadFile(join(dir, SETTINGS_FILE_NAME));
    await navigation;
    await driver.waitIdle(0);
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());
    assert.equal(await driver.text(0, 0, 1), SHADE, "monochrome background\n" + (await driver.screenDump()));
    assert.deepEqual(await storedBytes(driver), readFileSync(join(dir, SETTINGS_FILE_NAME)));
    await keys(driver, ["u", "b"]);
    assert.equal(await driver.text(6, 32, 2), " 9", await driver.screenDump());
  });
});

describe("progress report and the records", () => {
  test("after a practice game Progress shows the fact grid, and the downloaded records read in the terminal edition's report", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    await keys(driver, ["a", "b"]);
    await keys(driver, [...String(await additionAnswer(driver)), "Enter"]);
    await keys(driver, ["Escape"]);
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());

    await driver.page.click("#show-progress");
    const frame = driver.page.frames().find((f) => f.url() === "about:srcdoc");
    assert.ok(frame, "the report's frame");
    await frame.waitForFunction(() => document.readyState === "complete");
    const text = await frame.evaluate(() => document.body.textContent);
    assert.match(text, /Facts fluent: \d+% of \d+ facts in the ranges played/);
    assert.match(text, /fluent.*slow.*missed.*not seen/s, "the grid's legend");
    assert.ok((await frame.$$("td[title]")).length > 1, "the grid's cells");
    await driver.page.click("#close-progress");
    assert.equal(await driver.page.$eval("#progress", (panel) => panel.hidden), true);

    const dir = mkdtempSync(join(work, "records-"));
    for (const name of ["HISTORY.CSV", "ANSWERS.CSV"]) {
      const button = "#download-" + name.split(".")[0].toLowerCase();
      writeFileSync(join(dir, name), await download(driver, "records-" + name, button, name));
      assert.deepEqual(readFileSync(join(dir, name)), await storedBytes(driver, name));
    }
    const quizl = join(dirname(terminalEdition), "..", "app", "quizl");
    const report = execFileSync(quizl, ["--report", dir], { encoding: "utf8", env: { LANG: "C.UTF-8" } });
    assert.match(report, /1 game, on /);
    assert.match(report, /Damaged record lines skipped: 0\.\nDamaged answer lines skipped: 0\./);
    assert.match(report, /Facts fluent: \d+% of \d+ facts/);
  });

  test("the tricky-facts switch writes TRICKY.TXT; practice then brings a miss back and Esc shows how it went", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    const button = () => driver.page.$eval("#tricky", (b) => b.textContent + "," + b.getAttribute("aria-pressed"));
    assert.equal(await button(), "Tricky off,false");
    assert.equal(await storedBytes(driver, "TRICKY.TXT"), null);
    await driver.page.click("#tricky");
    assert.equal(await button(), "Tricky on,true");
    assert.deepEqual(await storedBytes(driver, "TRICKY.TXT"), Buffer.from("on\n"));

    await keys(driver, ["a", "b"]);
    await keys(driver, [...String(await additionAnswer(driver)), "Enter"]);
    const missed = await driver.text(10, 28, 20);
    const answer = await additionAnswer(driver);
    for (let wrong = 0; wrong < 3; ++wrong) await keys(driver, [...String(answer + 1), "Enter"]);
    assert.equal(await driver.text(17, 28, 19), "CORRECT ANSWER IS: ", await driver.screenDump());
    await keys(driver, [" "]);
    assert.equal(await driver.text(10, 28, 20), missed, "the revealed answer waits to be typed");
    await keys(driver, [...String(answer), "Enter"]);
    const next = [];
    for (let n = 0; n < 3; ++n) {
      next.push(await driver.text(10, 28, 20));
      await keys(driver, [...String(await additionAnswer(driver)), "Enter"]);
    }
    assert.ok(next.includes(missed), missed + " not in " + next.join(" | "));
    await keys(driver, ["Escape"]);
    assert.equal(await driver.text(10, 21, 16), "PRACTICE IS OVER", await driver.screenDump());
    assert.equal(await driver.text(11, 21, 16), "PROBLEMS DONE: 5");
    await keys(driver, [" "]);
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());

    await driver.page.click("#tricky");
    assert.equal(await button(), "Tricky off,false");
    assert.deepEqual(await storedBytes(driver, "TRICKY.TXT"), Buffer.from("off\n"));
  });
});

describe("offline", () => {
  test("after its first visit the page starts with its server gone, settings and all", async () => {
    const ownServer = await serveSite();
    const context = await browser.createBrowserContext();
    const driver = new Driver(await context.newPage());
    await driver.page.goto(ownServer.page());
    await driver.waitIdle(0);
    await firstRun(driver);
    await driver.page.evaluate(() => navigator.serviceWorker.ready);
    // The test hook is none of the page's own files: fetched through the service worker now,
    // it is kept for the reload as any file the page fetches.
    await driver.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await driver.page.evaluate(() => fetch("test-hook.js"));
    await driver.page.waitForFunction(async () => (await caches.match("test-hook.js")) !== undefined);
    await ownServer.close();
    await driver.page.reload();
    await driver.waitIdle(0);
    assert.equal(await driver.text(2, 27, 23), TITLE, await driver.screenDump());
    assert.equal(await driver.text(13, 5, 14), "LAST 5 WINNERS");
    const reached = await driver.page.evaluate(() => fetch("no-such-file").then(() => "server", () => "none"));
    assert.equal(reached, "none", "the server is really gone");
    await context.close();
  });
});

describe("keys and the end of the program", () => {
  test("every key of the key table gets its code with the browser's own action prevented; Enter at the end starts again", async () => {
    const driver = await freshPage();
    await firstRun(driver);
    await keys(driver, ["Escape", "y"]);
    assert.equal((await driver.state()).ended?.status, 0);
    assert.equal((await driver.lines()).join("").trim(), "", "the cleared screen");
    // At the end screen keys only queue (Enter starts again); the log tells what each became.
    // Each key with the name of its code in console/keys.h, of which the build makes the page's
    // key table, or with the character it types.
    const table = [
      [["Escape"], "Esc"], [["ArrowUp"], "Up"], [["ArrowDown"], "Down"], [["ArrowLeft"], "Left"],
      [["ArrowRight"], "Right"], [["Home"], "Home"], [["End"], "End"], [["PageUp"], "PgUp"], [["PageDown"], "PgDn"],
      [["Insert"], "Ins"], [["Delete"], "Del"], [["Backspace"], "Backspace"], [["Tab"], "Tab"],
      [["Shift", "Tab"], "ShiftTab"], [["Control", "KeyW"], "CtrlW"], [["Control", "KeyU"], "CtrlU"],
      [["Control", "KeyY"], "CtrlY"], [["Control", "KeyT"], "CtrlT"], [["Control", "Backspace"], "CtrlBackspace"],
      [["Control", "ArrowLeft"], "CtrlLeft"], [["Control", "ArrowRight"], "CtrlRight"],
      [["Control", "Home"], "CtrlHome"], [["F1"], "F1"], [["F7"], "F7"], [["KeyA"], "a"], [["Shift", "KeyA"], "A"],
      [["Digit7"], "7"], [["Space"], " "], [["Enter"], "Enter"],
    ];
    const KEY = await keyTable(driver);
    const expected = table.map(([, want]) => (want.length === 1 ? want.charCodeAt(0) : KEY[want]));
    assert.ok(expected.every(Number.isInteger), `a name missing from the key table: ${expected}`);
    await driver.page.evaluate(() => { window.quizlTest.state.keyLog.length = 0; });
    for (const [combo] of table) {
      const key = combo.at(-1);
      for (const m of combo.slice(0, -1)) await driver.page.keyboard.down(m);
      await driver.page.keyboard.press(key);
      for (const m of combo.slice(0, -1).reverse()) await driver.page.keyboard.up(m);
    }
    const log = await driver.page.evaluate(() => window.quizlTest.state.keyLog);
    assert.deepEqual(log.map((k) => k.code), expected);
    assert.ok(log.every((k) => k.prevented), JSON.stringify(log));
    await driver.waitIdle(0);
    assert.equal((await driver.state()).ended, null);
    assert.equal(await driver.text(2, 27, 23), TITLE, "started again at the main screen, the queued keys dropped\n" +
                 (await driver.screenDump()));

    // Characters beyond ASCII from keyboards that have them: code page 437's code, or nothing
    // (and the browser's own handling) for one the code page lacks or has only among the
    // glyphs of its control codes (a German keyboard's section sign, an arrow typed with
    // AltGr), which must not act as those keys. The main menu ignores them.
    await driver.page.evaluate(() => { window.quizlTest.state.keyLog.length = 0; });
    const cdp = await driver.page.createCDPSession();
    for (const ch of ["\u00e9", "\u00bd", "\u00f1", "\u20ac", "\u00a7", "\u2190", "\u2302"]) {
      await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, text: ch });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch });
    }
    const typed = await driver.page.evaluate(() => window.quizlTest.state.keyLog);
    assert.deepEqual(typed.map((k) => [k.key, k.code]), [["\u00e9", 130], ["\u00bd", 171], ["\u00f1", 164]]);
  });

  test("printing the manual hands its text to the print dialog, the printer counting as ready", async () => {
    const driver = await freshPage();
    await keys(driver, ["l", "y", " ", "u", "a"]);
    assert.equal(await driver.text(15, 27, 39), "WOULD YOU LIKE TO PRINT THE MANUAL? [N]", await driver.screenDump());
    await driver.page.evaluate(() => { window.print = () => { window.printDialogs = (window.printDialogs || 0) + 1; }; });
    await driver.press("y");
    const manual = readFileSync(join(sourceDir, "doc", "manual.doc"), "latin1").replace(/\r/g, "");
    const { printed } = await driver.state();
    assert.equal(printed.length, 1);
    assert.equal(printed[0], manual.replace(/\f+$/, ""));
    await driver.page.waitForFunction(() => window.printDialogs === 1);
    assert.equal(await driver.page.$eval("#print-area", (e) => e.textContent), printed[0]);
  });

  test("a failure ended with Quit shows the report on the page", async () => {
    const driver = await freshPage();
    // SYS.CFG as a directory: the first run's save fails.
    await driver.page.evaluate((name) => FS.mkdir("/quizl/" + name), SETTINGS_FILE_NAME);
    await keys(driver, FIRST_RUN);
    const alert = (await driver.lines()).join("\n");
    assert.match(alert, /Create error/, alert);
    await driver.press("q");
    const state = await driver.state();
    assert.equal(state.ended?.status, 1, alert);
    assert.match(state.ended.report, /Create error/);
    assert.equal(await driver.page.$eval("#report", (e) => e.textContent), state.ended.report);
    assert.equal(await driver.page.$eval("#ended", (e) => e.hidden), false);
    await driver.page.click("#restart");
    await driver.waitIdle(0);
    assert.equal(await driver.text(2, 6, 23), "I have detected a color", "the first run again\n" + (await driver.screenDump()));
  });
});
