// The browser edition's benchmark in headless Chromium: the bytes the page transfers (as served
// and gzip-compressed), navigation to the first complete screen, key event to repainted frame
// on the main menu, and the CPU the page uses while it waits for a key.
// Usage: ./bench/web.sh  (builds the site, installs the test packages, runs this)
import { readdirSync, readFileSync, statSync } from "node:fs";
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

function siteBytes() {
  const rows = readdirSync(siteDir).filter((f) => statSync(join(siteDir, f)).isFile()).map((name) => {
    const body = readFileSync(join(siteDir, name));
    return { name, raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
  });
  return rows.sort((a, b) => b.raw - a.raw);
}

// CPU seconds (user + system) of the browser and all its processes, from /proc.
function browserCpuSeconds(rootPid) {
  const ticks = Number(process.env.CLK_TCK || 100);
  const children = new Map();
  const stats = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ppid = Number(fields[1]);
      stats.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    total += stats.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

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
  const files = siteBytes();
  const raw = files.reduce((n, f) => n + f.raw, 0), gzip = files.reduce((n, f) => n + f.gzip, 0);
  console.log("| file | bytes | gzip |\n|---|---:|---:|");
  for (const f of files) console.log(`| ${f.name} | ${f.raw.toLocaleString("en")} | ${f.gzip.toLocaleString("en")} |`);
  console.log(`| **all** | **${raw.toLocaleString("en")}** (${kb(raw)}) | **${gzip.toLocaleString("en")}** (${kb(gzip)}) |\n`);

  // What the first visit transfers, as the browser counted it (the server sends no gzip).
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  let transferred = 0, requests = 0;
  cdp.on("Network.loadingFinished", (e) => { transferred += e.encodedDataLength; ++requests; });
  const driver = new Driver(page);
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  await driver.waitIdle(0);
  console.log(`first visit: ${requests} requests, ${transferred.toLocaleString("en")} bytes on the wire` +
              " (page load; the service worker's own copies come from the HTTP cache)\n");

  const fresh = await firstScreenTimes(browser, server.url, false);
  const stored = await firstScreenTimes(browser, server.url, true);
  for (const [what, times] of [["first run (display choice)", fresh], ["main menu from stored settings", stored]]) {
    const screen = times.map((t) => t.firstScreenMs);
    console.log(`${what}, median of ${LOADS}: navigation to first frame ${ms(median(times.map((t) => t.firstFrameMs)))},` +
                ` to first complete screen ${ms(median(screen))} (all: ${screen.map(ms).join(", ")}),` +
                ` of which the program's own window-animation pauses ${ms(median(times.map((t) => t.sleptMs)))}`);
  }
  console.log();

  // Key to frame on the main menu: Down and Up in turn, each waited for.
  for (const key of ["l", "n", " "]) await driver.press(key);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
  await page.evaluate(() => { window.quizlTest.state.keyToFrameMs.length = 0; });
  for (let i = 0; i < KEYS; ++i) {
    await driver.press(i % 2 ? "ArrowUp" : "ArrowDown");
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  const latencies = await page.evaluate(() => window.quizlTest.state.keyToFrameMs);
  console.log(`key to frame over ${latencies.length} keys on the main menu: median ${ms(median(latencies))},` +
              ` p95 ${ms(percentile(latencies, 95))}, max ${ms(Math.max(...latencies))}\n`);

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
              ` all Chromium processes ${ms((cpuAfter - cpuBefore) * 1000)} CPU` +
              ` (${(((cpuAfter - cpuBefore) / IDLE_SECONDS) * 100).toFixed(2)} % of one core), cells painted ${paintedAfter - paintedBefore}`);

  // The same browser with only an empty page, for comparison.
  await page.goto("about:blank");
  await new Promise((r) => setTimeout(r, 1000));
  const blankBefore = browserCpuSeconds(browser.process().pid);
  await new Promise((r) => setTimeout(r, IDLE_SECONDS * 1000));
  const blank = browserCpuSeconds(browser.process().pid) - blankBefore;
  console.log(`the same Chromium showing about:blank for ${IDLE_SECONDS} s: ${ms(blank * 1000)} CPU` +
              ` (${((blank / IDLE_SECONDS) * 100).toFixed(2)} % of one core)`);
} finally {
  await browser.close();
  await server.close();
}
