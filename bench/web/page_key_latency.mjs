// SPDX-License-Identifier: GPL-2.0-or-later
// A key to the fade on the canvas, seen from outside: the real page in
// headless Chromium, a key pressed at a different moment of the running
// light in each run (each a fresh start of the page), and the time from the
// key's event (its timeStamp) to the first present to the canvas that shows
// the fade begun (the background, entry 0, no longer black). With several runs, the lowest, median and
// highest.
// Usage: node page_key_latency.mjs PAGE_DIR [RUNS=10]
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { serve, launch, flashSpots, recordCanvasDraws } from "../../tests/web/lib.mjs";

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node page_key_latency.mjs PAGE_DIR [RUNS=10]");
  process.exit(2);
}
const runs = Number(runsArg ?? 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0].toFixed(1)} / ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} / ${sorted.at(-1).toFixed(1)}`;
};

const picture = (await readFile(join(pageDir, "brelvank.bin"))).subarray(7, 7 + 64000);
// Where the background shows (entry 0, its eight neighbours too), noted
// after the flash entries' spots: the draws' bit 9.
const background = [];
for (let y = 1; y < 199 && background.length < 4; y += 7) {
  for (let x = 1; x < 319 && background.length < 4; x += 5) {
    let inside = true;
    for (let dy = -1; dy <= 1 && inside; ++dy) {
      for (let dx = -1; dx <= 1 && inside; ++dx) inside = picture[(y + dy) * 320 + x + dx] === 0;
    }
    if (inside) background.push([x, y]);
  }
}
const spots = [...flashSpots(picture), background];
const faded = 1 << (spots.length - 1);
const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
const latencies = [];
try {
  console.log(`measured in headless Chromium (${browser.process()?.spawnfile}), the real page, viewport 1280x1080`);
  for (let run = 1; run <= runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1080, deviceScaleFactor: 1 });
    await recordCanvasDraws(page, spots);
    await page.evaluateOnNewDocument(() => {
      window.brelvankKeyAt = null;
      window.addEventListener("keydown", (event) => (window.brelvankKeyAt ??= event.timeStamp), true);
    });
    await page.goto(url, { waitUntil: "load" });
    // Into the running light (it starts some 3.5 s in), at a moment that
    // moves over a cycle from run to run.
    await sleep(5000 + ((run * 373) % 1000));
    await page.keyboard.press("KeyA");
    await sleep(1500);
    const { keyAt, draws, state } = await page.evaluate(() => ({
      keyAt: window.brelvankKeyAt,
      draws: window.brelvankDraws,
      state: document.body.dataset.state,
    }));
    await page.close();
    const fade = draws.find((d) => d.at >= keyAt && (d.mask & faded) !== 0);
    if (keyAt === null || fade === undefined) {
      console.log(`run ${run}: no fade seen after the key (show ${state})`);
      continue;
    }
    latencies.push(fade.at - keyAt);
    console.log(`run ${run}: the key to the fade on the canvas ${latencies.at(-1).toFixed(1)} ms (show ${state})`);
  }
  if (latencies.length > 1) console.log(`over ${latencies.length} runs, lowest / median / highest: ${spread(latencies)} ms`);
} finally {
  await closeBrowser();
  await closeServer();
}
