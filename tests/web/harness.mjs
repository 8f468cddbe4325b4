// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests and the benchmark share: a static server for the built site, Debian's
// Chromium driven by puppeteer-core, and a driver that types keys and reads the page's screen
// back through its test hook (window.quizlTest, from test-hook.js beside this file).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = join(here, "..", "..");
export const siteDir = process.env.QZ_WEB_SITE || join(sourceDir, "build-web", "web", "site");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
                ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

// The page loads its test hook from here when its address has ?test; the site has none.
const TEST_HOOK = "/test-hook.js";

// Serves the site folder on 127.0.0.1 at a free port, as any static web server would, and the
// test hook beside it. page(query) is the page's address with the test hook asked for.
export async function serveSite(root = siteDir) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (path === TEST_HOOK) return sendFile(response, join(here, "test-hook.js"));
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(normalize(root))) return response.writeHead(403).end();
    return sendFile(response, file);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, page: (query = "") => url + "?test" + (query && "&" + query),
           close: () => new Promise((r) => server.close(r)) };
}

async function sendFile(response, file) {
  try {
    const body = await readFile(file);
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                              "Content-Length": body.length, "Cache-Control": "no-cache" });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
}

// A fresh headless Chromium with an empty profile (no stored settings).
export function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// Drives one page of the program.
export class Driver {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(String(error)));
  }

  static async open(browser, url, viewport = { width: 1280, height: 800 }) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const driver = new Driver(page);
    await page.goto(url);
    await driver.waitIdle(0);
    return driver;
  }

  async state() {
    return this.page.evaluate(() => {
      const { idle, waits, ended, tones, printed } = window.quizlTest.state;
      return { idle, waits, ended, tones, printed };
    });
  }

  // Until the program waits for a key again after `waitsBefore` waits (or has ended).
  async waitIdle(waitsBefore) {
    await this.page.waitForFunction(
      (n) => window.quizlTest && window.quizlTest.state.idle && (window.quizlTest.state.waits > n || window.quizlTest.state.ended),
      { timeout: 15000, polling: 20 }, waitsBefore);
  }

  async waits() {
    return this.page.evaluate(() => window.quizlTest.state.waits);
  }

  // Presses one key (a puppeteer key name, optionally with modifiers) and waits for the program.
  async press(key, modifiers = []) {
    const before = await this.waits();
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key);
    for (const m of modifiers.reverse()) await this.page.keyboard.up(m);
    await this.waitIdle(before);
  }

  // Types the characters one at a time, waiting for the program after each.
  async type(text) {
    for (const ch of text) await this.press(ch);
  }

  async lines() {
    return this.page.evaluate(() => window.quizlTest.text());
  }

  async text(row, col, length) {
    return (await this.lines())[row].substr(col, length);
  }

  async attr(row, col) {
    return (await this.page.evaluate((r) => window.quizlTest.attrs()[r], row))[col];
  }

  async screenDump() {
    return (await this.lines()).join("\n");
  }
}
