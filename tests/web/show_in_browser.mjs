// SPDX-License-Identifier: GPL-2.0-or-later
// The show's page in headless Chromium: the picture in the list's colours, a
// running light, F1 F2 F3 that do not end it, another key that fades it to
// grey and ends it, a new start; data files named in capitals on the server;
// and the report of a page without its list.
// Usage: node show_in_browser.mjs PAGE_DIR
import { readFile, writeFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, decodePng, makeChecks, sleep, flashSpots, recordCanvasDraws, lightsFromDraws } from "./lib.mjs";

const pageDir = process.argv[2];
if (!pageDir) {
  console.error("usage: node show_in_browser.mjs PAGE_DIR");
  process.exit(2);
}

const { check, finish } = makeChecks();

// The show's data as the program reads it.
const picture = (await readFile(join(pageDir, "brelvank.bin"))).subarray(7, 7 + 64000);
const listNumbers = (await readFile(join(pageDir, "brelvank.qpl"), "latin1")).split(/[\s,]+/).filter(Boolean).map(Number);
const listColours = new Map();
for (let i = 0; i + 1 < listNumbers.length; i += 2) listColours.set(listNumbers[i], listNumbers[i + 1]);
const flashEntries = [2, 3, 4, 5, 6, 7, 8, 255, 254];
const eightBit = (v) => Math.round((v * 255) / 63);
const rgbOf = (colour) => [colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff].map(eightBit);

// Picture pixels of an entry whose eight neighbours hold it too, so that
// the smooth scaling on the way to the screen leaves them their own colour.
function interiorPixels(entry, most = 12) {
  const found = [];
  for (let y = 1; y < 199 && found.length < most; y += 3) {
    for (let x = 1; x < 319 && found.length < most; ++x) {
      let inside = true;
      for (let dy = -1; dy <= 1 && inside; ++dy) {
        for (let dx = -1; dx <= 1 && inside; ++dx) inside = picture[(y + dy) * 320 + x + dx] === entry;
      }
      if (inside) found.push([x, y]);
    }
  }
  return found;
}
const samples = new Map();
for (const entry of new Set([0, ...listColours.keys(), ...flashEntries])) {
  const pixels = interiorPixels(entry);
  if (pixels.length > 0) samples.set(entry, pixels);
}

const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 900, deviceScaleFactor: 1 });
page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
await recordCanvasDraws(page, flashSpots(picture));

const state = () => page.evaluate(() => document.body.dataset.state ?? "");
async function waitForState(wanted, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if ((await state()) === wanted) return true;
    await sleep(50);
  }
  return false;
}

// The colour each sampled entry shows on screen now (the most common colour
// of its sample pixels).
async function screenColours() {
  const rect = await page.evaluate(() => {
    const r = document.getElementById("graphics").getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  const colours = new Map();
  for (const [entry, pixels] of samples) {
    const counts = new Map();
    for (const [x, y] of pixels) {
      const sx = Math.floor(rect.x + ((x + 0.5) * rect.width) / 320);
      const sy = Math.floor(rect.y + ((y + 0.5) * rect.height) / 200);
      const key = shot.pixel(sx, sy).join(",");
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const best = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    colours.set(entry, best.split(",").map(Number));
  }
  return colours;
}
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
const black = [0, 0, 0];

// The entries of the running light lit in screenshots over ms, in order of lighting.
async function watchLight(ms) {
  const seen = [];
  let most = 0;
  const end = Date.now() + ms;
  while (Date.now() < end && seen.length < 4) {
    const colours = await screenColours();
    const lit = flashEntries.filter((entry) => samples.has(entry) && !near(colours.get(entry), black));
    most = Math.max(most, lit.length);
    for (const entry of lit) if (seen.at(-1) !== entry) seen.push(entry);
    await sleep(20);
  }
  return { seen, most };
}

// Whether the picture comes to show the list's colours within 10 s, and the
// sampled entries that do not.
const listed = [...samples.keys()].filter((e) => listColours.has(e) && !flashEntries.includes(e));
async function listColoursShown() {
  let colours = null;
  let wrong = listed;
  const end = Date.now() + 10000;
  while (Date.now() < end && wrong.length > 0) {
    colours = await screenColours();
    wrong = listed.filter((entry) => !near(colours.get(entry), rgbOf(listColours.get(entry))));
    if (wrong.length > 0) await sleep(100);
  }
  const what = `${listed.length} entries sampled` +
               (wrong.length > 0 ? `; wrong: ${wrong.map((e) => `${e}=${colours.get(e)}`).join(" ")}` : "");
  return { shown: listed.length > 10 && wrong.length === 0, what };
}

try {
  // The show.
  await page.goto(url, { waitUntil: "load" });
  // The photosensitivity warning stands above the picture, on screen from the
  // page's first paint, before the show has drawn anything.
  const warning = await page.evaluate(() => {
    const notice = document.getElementById("photosensitivity");
    if (notice === null) return null;
    const box = notice.getBoundingClientRect();
    const screenBox = document.getElementById("screen").getBoundingClientRect();
    return { text: notice.textContent, shown: box.height > 0 && box.top >= 0 && box.bottom <= screenBox.top };
  });
  check(
    warning !== null && warning.shown && warning.text.includes("flashes a light about ten times a second"),
    "the photosensitivity warning is shown above the picture",
  );
  check(await waitForState("running", 10000), "the page starts the show");
  const shown = await listColoursShown();
  check(shown.shown, `the picture shows the list's colours (${shown.what})`);
  let colours = null;

  const light = await watchLight(20000);
  check(light.seen.length >= 3 && light.most === 1,
        `a light runs over the entries one at a time (lit in turn: ${light.seen.join(" ")})`);
  // Every present the page drew: a light's black is never drawn apart from
  // the next light.
  const drawn = lightsFromDraws(await page.evaluate(() => window.brelvankDraws));
  check(drawn.changes >= 2 && drawn.darkFrames === 0,
        `no dark frame between two lights (${drawn.darkFrames} in ${drawn.changes} changes drawn)`);

  for (const key of ["F1", "F2", "F3"]) {
    await page.keyboard.press(key);
    await sleep(300);
  }
  await sleep(700);
  check((await state()) === "running", "F1, F2 and F3 do not end the show");
  const lightAfter = await watchLight(20000);
  check(lightAfter.seen.length >= 2, `the light still runs after them (${lightAfter.seen.join(" ")})`);

  await page.keyboard.press("KeyA");
  check(await waitForState("ended", 5000), "another key ends the show");
  // The fade climbs in steps of twice the speed factor, which the start's
  // calibration sets: its last level is the highest multiple of the step up
  // to 63 (60 with a step of 4), so a grey near the top is what a fade ends on.
  const faded = (c) => c[0] === c[1] && c[1] === c[2] && c[0] >= 200;
  const fadeEnd = Date.now() + 2000;
  colours = await screenColours();
  while (Date.now() < fadeEnd && !faded(colours.get(0))) {
    await sleep(100);
    colours = await screenColours();
  }
  check(faded(colours.get(0)), `the background has faded to a grey near 63 (${colours.get(0)})`);
  const panel = await page.evaluate(() => {
    const ended = document.getElementById("ended");
    return { shown: !ended.hidden, text: ended.innerText, focused: document.activeElement?.id };
  });
  check(panel.shown && panel.text.includes("The show has ended.") && panel.focused === "again",
        "the page says the show has ended and offers a new start");

  await page.click("#again");
  check(await waitForState("running", 5000), "the show starts again");
  const againEnd = Date.now() + 10000;
  do {
    colours = await screenColours();
  } while (Date.now() < againEnd && !near(colours.get(0), black) && (await sleep(100), true));
  check(near(colours.get(0), black) && near(colours.get(listed[0]), rgbOf(listColours.get(listed[0]))),
        "the new start shows the picture again");
  await page.keyboard.press("Space");
  check(await waitForState("ended", 5000), "and ends again by a key");

  // A visitor's own list, chosen while the show runs: the show ends and
  // starts again with it.
  await page.click("#again");
  check(await waitForState("running", 5000), "the show runs before the visitor's list comes");
  const visitorDir = await mkdtemp(join(tmpdir(), "brelvank-visitor-"));
  try {
    const ownEntry = listed[0];
    const visitorList = join(visitorDir, "BRELVANK.QPL");
    await writeFile(visitorList, `${ownEntry},63\r\n`);
    const chooser = await page.$("#choose");
    await chooser.uploadFile(visitorList);
    const ownEnd = Date.now() + 10000;
    let ownColour = null;
    while (Date.now() < ownEnd) {
      ownColour = (await screenColours()).get(ownEntry);
      if (near(ownColour, [255, 0, 0])) break;
      await sleep(100);
    }
    check(near(ownColour, [255, 0, 0]) && (await state()) === "running",
          `the visitor's list colours the picture (entry ${ownEntry}: ${ownColour})`);
    const described = await page.evaluate(() => document.getElementById("own-files").textContent);
    check(described.includes("brelvank.qpl"), `the page says whose files it shows ("${described}")`);
    await page.keyboard.press("Escape");
    check(await waitForState("ended", 5000), "the visitor's show ends by a key");
  } finally {
    await rm(visitorDir, { recursive: true, force: true });
  }

  // A server whose copies of the files are named as DOS wrote them, or with
  // a capital first letter, and tells case: the page finds them all the same.
  for (const variant of ["upper-case", "capitalised"]) {
    await page.goto(`${url}${variant}/`, { waitUntil: "load" });
    const running = await waitForState("running", 10000);
    const found = await listColoursShown();
    check(running && found.shown && (await state()) === "running",
          `the page finds its files on a server that holds them ${variant} (${found.what})`);
  }

  // A page whose list is missing.
  await page.goto(`${url}without-list/`, { waitUntil: "load" });
  check(await waitForState("ended", 10000), "the page without a list ends the program");
  const report = await page.evaluate(() => ({
    text: document.getElementById("text-copy").textContent,
    textShown: !document.getElementById("text").hidden,
    graphicsShown: !document.getElementById("graphics").hidden,
  }));
  const lines = report.text.split("\n").map((line) => line.trim());
  check(lines.includes("Error: 53") && lines.includes("File: BRELVANK.QPL not found"),
        `the text grid shows "Error: 53" and "File: BRELVANK.QPL not found" (${JSON.stringify(report.text)})`);
  const textRect = await page.evaluate(() => {
    const r = document.getElementById("text").getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  // The grid's top rows hold light grey letters on black.
  let grey = 0;
  for (let y = 0; y < textRect.height * (4 / 25); ++y) {
    for (let x = 0; x < textRect.width / 2; ++x) {
      const [r, g, b] = shot.pixel(Math.floor(textRect.x + x), Math.floor(textRect.y + y));
      if (r > 150 && r === g && g === b) ++grey;
    }
  }
  check(report.textShown && !report.graphicsShown && grey > 100, `the grid is drawn in light grey (${grey} pixels)`);
} finally {
  await closeBrowser();
  await closeServer();
}
finish();
