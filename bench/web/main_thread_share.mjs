// SPDX-License-Identifier: GPL-2.0-or-later
// The page's cost: the share of the page's main thread that is busy while
// the show runs, from Chromium's own task accounting (Performance.getMetrics:
// TaskDuration, ScriptDuration), in real headless Chromium with the real page;
// with several runs (each a fresh start of the page), the lowest, median and
// highest.
// Usage: node main_thread_share.mjs PAGE_DIR [SECONDS=30] [RUNS=1]
import { serve, launch } from "../../tests/web/lib.mjs";

const [pageDir, secondsArg, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node main_thread_share.mjs PAGE_DIR [SECONDS=30] [RUNS=1]");
  process.exit(2);
}
const seconds = Number(secondsArg ?? 30);
const runs = Number(runsArg ?? 1);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0].toFixed(2)} / ${sorted[Math.floor(sorted.length / 2)].toFixed(2)} / ${sorted.at(-1).toFixed(2)}`;
};

const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
const busy = [];
const script = [];
try {
  console.log(`measured in headless Chromium (${browser.process()?.spawnfile}), the real page, viewport 1280x1080`);
  for (let run = 1; run <= runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1080, deviceScaleFactor: 1 });
    await page.goto(url, { waitUntil: "load" });
    // Past the start-up: the calibration and the files.
    await sleep(2000);
    const metric = async () => {
      const m = await page.metrics();
      const presents = await page.evaluate(() => window.brelvankRun.presents);
      return { task: m.TaskDuration, script: m.ScriptDuration, presents, at: performance.now() };
    };
    const before = await metric();
    await sleep(seconds * 1000);
    const after = await metric();
    const wall = (after.at - before.at) / 1000;
    const state = await page.evaluate(() => document.body.dataset.state);
    await page.close();
    busy.push(((after.task - before.task) / wall) * 100);
    script.push(((after.script - before.script) / wall) * 100);
    console.log(`run ${run}: show ${state}, ${wall.toFixed(1)} s; main thread busy (TaskDuration) ` +
                `${busy.at(-1).toFixed(2)} %, of which script (ScriptDuration) ${script.at(-1).toFixed(2)} %; ` +
                `${((after.presents - before.presents) / wall).toFixed(1)} presents a second`);
  }
  if (runs > 1) console.log(`over ${runs} runs, lowest / median / highest: busy ${spread(busy)} %, script ${spread(script)} %`);
} finally {
  await closeBrowser();
  await closeServer();
}
