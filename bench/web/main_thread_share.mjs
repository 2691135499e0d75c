// SPDX-License-Identifier: GPL-2.0-or-later
// The page's cost: the share of the page's main thread that is busy while
// the show runs, from Chromium's own task accounting (Performance.getMetrics:
// TaskDuration, ScriptDuration), in real headless Chromium with the real page.
// Usage: node main_thread_share.mjs PAGE_DIR [SECONDS]
import { serve, launch } from "../../tests/web/lib.mjs";

const [pageDir, secondsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node main_thread_share.mjs PAGE_DIR [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsArg ?? 30);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1080, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  // Past the start-up: the calibration and the files.
  await sleep(2000);
  const metric = async () => {
    const m = await page.metrics();
    const run = await page.evaluate(() => window.brelvankRun.presents);
    return { task: m.TaskDuration, script: m.ScriptDuration, presents: run, at: performance.now() };
  };
  const before = await metric();
  await sleep(seconds * 1000);
  const after = await metric();
  const wall = (after.at - before.at) / 1000;
  const state = await page.evaluate(() => document.body.dataset.state);
  console.log(`measured in headless Chromium (${browser.process()?.spawnfile}), the real page, viewport 1280x1080`);
  console.log(`show state: ${state}, ${wall.toFixed(1)} s`);
  console.log(`main thread busy (TaskDuration): ${(after.task - before.task).toFixed(3)} s = ${(((after.task - before.task) / wall) * 100).toFixed(2)} %`);
  console.log(`of which script (ScriptDuration): ${(after.script - before.script).toFixed(3)} s = ${(((after.script - before.script) / wall) * 100).toFixed(2)} %`);
  console.log(`presents: ${after.presents - before.presents} (${((after.presents - before.presents) / wall).toFixed(1)} a second)`);
} finally {
  await closeBrowser();
  await closeServer();
}
