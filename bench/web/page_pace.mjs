// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pace, seen from outside: the real page in headless Chromium,
// every present to its canvas noted with its time and the flash entries it
// leaves lit; from them the holds against the lengths the formulas give and
// every dark frame between two lights. Each run is a fresh start of the page.
// Usage: node page_pace.mjs PAGE_DIR [RUNS=10] [SECONDS=20]
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { serve, launch, flashSpots, recordCanvasDraws, lightsFromDraws } from "../../tests/web/lib.mjs";

const [pageDir, runsArg, secondsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node page_pace.mjs PAGE_DIR [RUNS=10] [SECONDS=20]");
  process.exit(2);
}
const runs = Number(runsArg ?? 10);
const seconds = Number(secondsArg ?? 20);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frameMs = 1000 / 60;
const tickMs = 0.1;

const picture = (await readFile(join(pageDir, "brelvank.bin"))).subarray(7, 7 + 64000);
const spots = flashSpots(picture);

// The speed factors the calibration can give at this time of day: its two
// readings 1003 ticks apart, each hundredths since midnight as a single.
function speedFactors(dayMs) {
  const f = Math.fround;
  const found = new Set();
  const first = Math.floor(dayMs / 10);
  for (let h = first - 300; h < first + 300; ++h) {
    for (const apart of [10, 11]) {
      const elapsed = f(f(f(h + apart) / 100) - f(f(h) / 100));
      found.add(f(f(0.33) / elapsed));
    }
  }
  return [...found];
}
const designedHold = (speed, last) =>
  (3 * (Math.floor(Math.fround(100 * speed)) + 1) + 2 + (last ? 0 : 2)) * tickMs;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor(sorted.length / 2)];
};
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? "-" : `${sorted[0].toFixed(1)} / ${median(sorted).toFixed(1)} / ${sorted.at(-1).toFixed(1)}`;
};

const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
console.log(`measured in headless Chromium (${browser.process()?.spawnfile}), the real page, viewport 1280x1080`);
console.log("run  speed_factor  lights  dark  holds within a frame  within 2 %  within 1 %  worst");
const perRun = { frame: [], two: [], one: [] };
let allChanges = 0;
let allDark = 0;
let allHolds = 0;
try {
  for (let run = 1; run <= runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1080, deviceScaleFactor: 1 });
    await recordCanvasDraws(page, spots);
    const now = new Date();
    const dayMs = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
    await page.goto(url, { waitUntil: "load" });
    await sleep(seconds * 1000);
    const draws = await page.evaluate(() => window.brelvankDraws);
    await page.close();
    const { lights, changes, darkFrames } = lightsFromDraws(draws);
    // Of the factors the time of day allows, the one whose holds these are.
    const seen = median(lights.filter((l) => l.light < 8).map((l) => l.shown));
    const speed = speedFactors(dayMs).sort(
      (a, b) => Math.abs(designedHold(a, false) - seen) - Math.abs(designedHold(b, false) - seen))[0];
    const off = lights.map((l) => l.shown - designedHold(speed, l.light === 8));
    const share = (limit) => (off.length === 0 ? 0 : (100 * off.filter((d, i) => Math.abs(d) <= limit(i)).length) / off.length);
    const frame = share(() => frameMs);
    const two = share((i) => 0.02 * designedHold(speed, lights[i].light === 8));
    const one = share((i) => 0.01 * designedHold(speed, lights[i].light === 8));
    const worst = off.reduce((m, d) => Math.max(m, Math.abs(d)), 0);
    console.log(`${String(run).padStart(3)}  ${speed.toPrecision(7).padEnd(12)}  ${String(changes).padStart(6)}  ${String(darkFrames).padStart(4)}  ` +
                `${frame.toFixed(1).padStart(19)} %  ${two.toFixed(1).padStart(8)} %  ${one.toFixed(1).padStart(8)} %  ${worst.toFixed(1)} ms`);
    perRun.frame.push(frame);
    perRun.two.push(two);
    perRun.one.push(one);
    allChanges += changes;
    allDark += darkFrames;
    allHolds += lights.length;
  }
} finally {
  await closeBrowser();
  await closeServer();
}
console.log(`${allHolds} holds; per run lowest / median / highest: within one animation frame ${spread(perRun.frame)} %, ` +
            `within 2 % ${spread(perRun.two)} %, within 1 % ${spread(perRun.one)} %`);
console.log(`between two lights, a dark frame: ${allDark} of ${allChanges} changes`);
console.log("(the speed factor is the one of those the time of day allows whose holds the draws show)");
