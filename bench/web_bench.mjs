// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's benchmark in headless Chromium: the bytes the page transfers (as served
// and gzip-compressed), navigation to the first complete screen, key event to repainted frame
// on the main menu, and the CPU the page uses while it waits for a key.
// Usage: ./bench/web.sh  (builds the site, installs the test packages, runs this)
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { serveSite, launchBrowser, Driver, siteDir } from "../tests/web/harness.mjs";

const KEYS = Number(process.env.QZ_BENCH_KEYS || 200);
const IDLE_SECONDS = Number(process.env.QZ_BENCH_IDLE || 10);
const LOADS = 5;

const median = (xs) => percentile(xs, 50);
function percentile(xs, p) {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const ms = (x) => x.toFixed(1) + " ms";
const kb = (n) => (n / 1024).toFixed(1) + " KiB";

// The files a first visit loads, from the request log: bytes as served and gzip-compressed.
function fileBytes(names) {
  return names.map((name) => {
    const body = readFileSync(join(siteDir, name));
    return { name, raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
  }).sort((a, b) => b.raw - a.raw);
}

// CPU seconds (user + system) of the browser and all its processes, from /proc, by process
// type (browser, renderer, gpu-process, utility).
function browserCpuSeconds(rootPid) {
  const ticks = Number(process.env.CLK_TCK || 100);
  const children = new Map();
  const stats = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const type = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${entry}/cmdline`, "utf8"));
      stats.set(Number(entry), { cpu: (Number(fields[11]) + Number(fields[12])) / ticks, type: type ? type[1] : "browser" });
      const ppid = Number(fields[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  const byType = { total: 0 };
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    const stat = stats.get(pid);
    if (stat) {
      byType.total += stat.cpu;
      byType[stat.type] = (byType[stat.type] || 0) + stat.cpu;
    }
    todo.push(...(children.get(pid) || []));
  }
  return byType;
}

function cpuSince(before, after) {
  return Object.fromEntries(Object.keys(after).map((type) => [type, after[type] - (before[type] || 0)]));
}

const cpuText = (used, seconds) => `${ms(used.total * 1000)} CPU (${((used.total / seconds) * 100).toFixed(2)} % of one core;` +
  Object.entries(used).filter(([type]) => type !== "total").map(([type, s]) => ` ${type} ${ms(s * 1000)}`).join(",") + ")";

async function firstScreenTimes(browser, url, prepared) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const driver = new Driver(page);
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url);
    await driver.waitIdle(0);
    if (prepared) {
      for (const key of ["l", "n", " "]) await driver.press(key);
      await page.reload();
      await driver.waitIdle(0);
    }
    await page.waitForFunction(() => window.quizlTest.state.firstScreenMs !== null);
    times.push(await page.evaluate(() => {
      const { firstFrameMs, firstScreenMs, sleptMs } = window.quizlTest.state;
      return { firstFrameMs, firstScreenMs, sleptMs };
    }));
    await context.close();
  }
  return times;
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  // What the first visit transfers, as the browser counted it (this server sends no gzip),
  // the service worker's copies of the files included.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  const loaded = new Set();
  let transferred = 0, requests = 0;
  cdp.on("Network.responseReceived", (e) => {
    const path = new URL(e.response.url).pathname.slice(1) || "index.html";
    if (e.response.url.startsWith(server.url)) loaded.add(path);
  });
  cdp.on("Network.loadingFinished", (e) => { transferred += e.encodedDataLength; ++requests; });
  const driver = new Driver(page);
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.page());
  await driver.waitIdle(0);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await new Promise((r) => setTimeout(r, 500));

  for (const name of ["sw.js", "manifest.webmanifest"]) loaded.add(name);
  const files = fileBytes([...loaded].filter((name) => existsSync(join(siteDir, name))));
  const raw = files.reduce((n, f) => n + f.raw, 0), gzip = files.reduce((n, f) => n + f.gzip, 0);
  console.log("| file the page loads | bytes | gzip -9 |\n|---|---:|---:|");
  for (const f of files) console.log(`| ${f.name} | ${f.raw.toLocaleString("en")} | ${f.gzip.toLocaleString("en")} |`);
  console.log(`| **all** | **${raw.toLocaleString("en")}** (${kb(raw)}) | **${gzip.toLocaleString("en")}** (${kb(gzip)}) |\n`);
  console.log(`first visit in the page's own requests: ${requests} responses, ${transferred.toLocaleString("en")} bytes` +
              " on the wire with headers (the service worker's install fetches run in its own process, from the HTTP cache)\n");

  // Key to frame on the main menu: Down and Up in turn, each waited for.
  for (const key of ["l", "n", " "]) await driver.press(key);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
  await page.evaluate(() => { window.quizlTest.state.keyToFrameMs.length = window.quizlTest.state.keyWorkMs.length = 0; });
  for (let i = 0; i < KEYS; ++i) {
    await driver.press(i % 2 ? "ArrowUp" : "ArrowDown");
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  const { keyToFrameMs: latencies, keyWorkMs: work } = await page.evaluate(() => window.quizlTest.state);
  console.log(`key to frame over ${latencies.length} keys on the main menu: median ${ms(median(latencies))},` +
              ` p95 ${ms(percentile(latencies, 95))}, max ${ms(Math.max(...latencies))};` +
              ` of that, key event to the screen painted and the program waiting again: median ${ms(median(work))},` +
              ` p95 ${ms(percentile(work, 95))}\n`);

  // Idle: the program waits in the main menu; nothing blinks there. The sound rests after 2 s.
  await new Promise((r) => setTimeout(r, 3000));
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  await cdp.send("Performance.enable");
  const before = await metrics(), cpuBefore = browserCpuSeconds(browser.process().pid);
  const paintedBefore = await page.evaluate(() => window.quizlTest.state.cellsPainted);
  await new Promise((r) => setTimeout(r, IDLE_SECONDS * 1000));
  const after = await metrics(), cpuAfter = browserCpuSeconds(browser.process().pid);
  const paintedAfter = await page.evaluate(() => window.quizlTest.state.cellsPainted);
  console.log(`idle ${IDLE_SECONDS} s on the main menu: page main-thread task time` +
              ` ${ms((after.TaskDuration - before.TaskDuration) * 1000)}, script ${ms((after.ScriptDuration - before.ScriptDuration) * 1000)},` +
              ` cells painted ${paintedAfter - paintedBefore}; all Chromium processes ${cpuText(cpuSince(cpuBefore, cpuAfter), IDLE_SECONDS)}`);

  // The same browser with only an empty page, for comparison.
  await page.goto("about:blank");
  await new Promise((r) => setTimeout(r, 8000));  // the program's page winds down first
  const blankBefore = browserCpuSeconds(browser.process().pid);
  await new Promise((r) => setTimeout(r, IDLE_SECONDS * 1000));
  const blank = cpuSince(blankBefore, browserCpuSeconds(browser.process().pid));
  console.log(`the same Chromium showing about:blank for ${IDLE_SECONDS} s: ${cpuText(blank, IDLE_SECONDS)}`);
  // Loads in fresh browser contexts, after the idle measurement so that closing them does
  // not count there.
  const fresh = await firstScreenTimes(browser, server.page(), false);
  const stored = await firstScreenTimes(browser, server.page(), true);
  for (const [what, times] of [["first run (display choice)", fresh], ["main menu from stored settings", stored]]) {
    const screen = times.map((t) => t.firstScreenMs);
    console.log(`${what}, median of ${LOADS}: navigation to first frame ${ms(median(times.map((t) => t.firstFrameMs)))},` +
                ` to first complete screen ${ms(median(screen))} (all: ${screen.map(ms).join(", ")}),` +
                ` of which the program's own window-animation pauses ${ms(median(times.map((t) => t.sleptMs)))}`);
  }
  console.log();

} finally {
  await browser.close();
  await server.close();
}
