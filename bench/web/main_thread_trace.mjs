// SPDX-License-Identifier: GPL-2.0-or-later
// Where the page's main thread goes while the show runs: a Chromium trace of
// the real page in headless Chromium, its main thread's events summed by
// name, and the page's timers by the delay they asked for (a timer per wake-up
// of the program).
// Usage: node main_thread_trace.mjs PAGE_DIR [SECONDS=10]
import { serve, launch } from "../../tests/web/lib.mjs";

const [pageDir, secondsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node main_thread_trace.mjs PAGE_DIR [SECONDS=10]");
  process.exit(2);
}
const seconds = Number(secondsArg ?? 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1080, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  await sleep(2000);
  await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
  await sleep(seconds * 1000);
  const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8")).traceEvents;
  // The page's main thread is the one that runs most tasks' time.
  const byThread = new Map();
  for (const e of events) {
    if (e.name === "RunTask" && e.ph === "X") byThread.set(`${e.pid}:${e.tid}`, (byThread.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  }
  const main = [...byThread].sort((a, b) => b[1] - a[1])[0][0];
  const sums = new Map();
  const counts = new Map();
  const timeouts = new Map();
  for (const e of events) {
    if (`${e.pid}:${e.tid}` !== main) continue;
    if (e.name === "TimerInstall") timeouts.set(e.args.data.timeout, (timeouts.get(e.args.data.timeout) ?? 0) + 1);
    if (e.ph !== "X") continue;
    sums.set(e.name, (sums.get(e.name) ?? 0) + e.dur);
    counts.set(e.name, (counts.get(e.name) ?? 0) + 1);
  }
  console.log(`the page's main thread over ${seconds} s (headless Chromium, the real page, viewport 1280x1080)`);
  for (const [name, dur] of [...sums].sort((a, b) => b[1] - a[1]).slice(0, 12)) {
    console.log(`${name.padEnd(28)} ${(dur / 1000).toFixed(1).padStart(8)} ms ${String(counts.get(name)).padStart(6)} times`);
  }
  console.log("timers by the delay asked (ms: how many):",
              [...timeouts].sort((a, b) => b[1] - a[1]).slice(0, 10).map(([t, n]) => `${t}: ${n}`).join(", "));
} finally {
  await closeBrowser();
  await closeServer();
}
