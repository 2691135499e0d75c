// SPDX-License-Identifier: GPL-2.0-or-later
// The show's page from the keyboard alone, in headless Chromium: the show
// has the focus and a ring shows it; Alt+Enter and the Fullscreen button
// toggle fullscreen, once a press, without ending the show; Tab ends it like
// any other key, and then Tab goes from the page's start through the show,
// "Start it again", "Fullscreen" and the file chooser, each with its ring,
// and the chooser opens from the keyboard.
// Usage: node page_from_keyboard.mjs PAGE_DIR
import { writeFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, decodePng, makeChecks, sleep, waitFor } from "./lib.mjs";

const pageDir = process.argv[2];
if (!pageDir) {
  console.error("usage: node page_from_keyboard.mjs PAGE_DIR");
  process.exit(2);
}
const { check, finish } = makeChecks();

const { url, close: closeServer } = await serve(pageDir);
const { browser, close: closeBrowser } = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 900, deviceScaleFactor: 1 });
page.on("pageerror", (error) => console.log(`page error: ${error.message}`));

const now = () =>
  page.evaluate(() => ({
    state: document.body.dataset.state ?? "",
    focused: document.activeElement?.id || document.activeElement?.tagName,
    focusVisible: document.activeElement?.matches(":focus-visible") ?? false,
    fullscreen: document.fullscreenElement?.id ?? null,
  }));
const settled = async (probe, ms = 3000) => {
  await waitFor(async () => probe(await now()), ms);
  return now();
};

// The ring's colour, and the share of the points along the middle of where
// an element's ring is drawn (3 to 6 pixels outside its box) that show it:
// the element of a selector, or the focused one (the file chooser's ring is
// its label's).
const ringColour = [255, 255, 85];
async function ringShare(selector = null) {
  const box = await page.evaluate((selector) => {
    const element = selector ? document.querySelector(selector) : document.activeElement;
    const r = (element.closest("label") ?? element).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  }, selector);
  const shot = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  const [left, top] = [Math.floor(box.left - 4.5), Math.floor(box.top - 4.5)];
  const [right, bottom] = [Math.floor(box.right + 4.5), Math.floor(box.bottom + 4.5)];
  const points = [];
  for (let x = left; x <= right; ++x) points.push([x, top], [x, bottom]);
  for (let y = top; y <= bottom; ++y) points.push([left, y], [right, y]);
  const inside = points.filter(([x, y]) => x >= 0 && y >= 0 && x < shot.width && y < shot.height);
  const ring = inside.filter(([x, y]) => shot.pixel(x, y).every((v, i) => Math.abs(v - ringColour[i]) <= 24));
  return inside.length > points.length / 2 ? ring.length / inside.length : 0;
}
const percent = (share) => `${Math.round(share * 100)}%`;

async function altEnter({ held = false } = {}) {
  await page.keyboard.down("Alt");
  await page.keyboard.down("Enter");
  // A second keydown of a held key is the keyboard's repeat.
  if (held) await page.keyboard.down("Enter");
  await page.keyboard.up("Enter");
  await page.keyboard.up("Alt");
}

const visitorDir = await mkdtemp(join(tmpdir(), "brelvank-visitor-"));
try {
  await page.goto(url, { waitUntil: "load" });
  let seen = await settled((s) => s.state === "running", 10000);
  check(seen.state === "running" && seen.focused === "screen" && seen.focusVisible,
        `the show has the focus when it starts (${JSON.stringify(seen)})`);
  await sleep(500);
  const screenRing = await ringShare("#screen");
  const buttonRing = await ringShare("#fullscreen");
  check(screenRing > 0.9 && buttonRing < 0.05,
        `a ring shows round the show (${percent(screenRing)}), none round a control without the focus ` +
        `(${percent(buttonRing)})`);
  const note = await page.evaluate(() => document.getElementById("focus-note").innerText);
  check(/every key goes to the show/.test(note), `the page says where the keys go ("${note.trim()}")`);
  const heading = await page.evaluate(() => [...document.querySelectorAll("h1")].map((h) => h.innerText));
  check(heading.length === 1 && heading[0].includes("BRELVANK"), `one heading names the page (${heading})`);

  // Alt+Enter, as in the window: fullscreen and back, once a press, and the
  // show goes on.
  await altEnter();
  seen = await settled((s) => s.fullscreen !== null);
  const size = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { width: r.width, height: r.height, innerWidth, innerHeight };
  });
  check(seen.fullscreen === "screen" && size.width === size.innerWidth && size.height === size.innerHeight,
        `Alt+Enter shows the show alone, fullscreen (${JSON.stringify(size)})`);
  await altEnter({ held: true });
  seen = await settled((s) => s.fullscreen === null);
  await sleep(500);
  check(seen.fullscreen === null && (await now()).fullscreen === null,
        "Alt+Enter held (a repeat) leaves fullscreen once, not once a repeat");
  seen = await now();
  check(seen.state === "running" && seen.focused === "screen", `Alt+Enter does not end the show (${seen.state})`);

  // The button: fullscreen, with the keys still the show's.
  await page.click("#fullscreen");
  seen = await settled((s) => s.fullscreen !== null);
  check(seen.fullscreen === "screen" && seen.focused === "screen" && seen.state === "running",
        `the Fullscreen button shows the show fullscreen and leaves it the keys (${JSON.stringify(seen)})`);

  // Tab is the show's key: it ends the show, which leaves fullscreen as the
  // window goes, and the page offers a new start.
  await page.keyboard.press("Tab");
  seen = await settled((s) => s.state === "ended" && s.fullscreen === null, 5000);
  check(seen.state === "ended" && seen.fullscreen === null && seen.focused === "again" && seen.focusVisible,
        `Tab ends the show, out of fullscreen, and "Start it again" has the focus (${JSON.stringify(seen)})`);

  // From the page's start, Tab goes through the page in order, a ring on each.
  await page.click("h1");
  const order = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press("Tab");
    const { focused, focusVisible } = await now();
    order.push(focused);
    const share = await ringShare();
    check(focusVisible && share > 0.9, `Tab to ${focused}: its ring shows (${percent(share)})`);
  }
  check(order.join(" ") === "screen again fullscreen choose", `Tab goes screen, again, fullscreen, choose (${order})`);
  seen = await now();
  check(seen.state === "ended", "Tab over the ended show starts nothing");

  // The button from the keyboard, and Alt+Enter on a control.
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  await page.keyboard.press("Enter");
  seen = await settled((s) => s.fullscreen !== null);
  check(seen.fullscreen === "screen", "Enter on the Fullscreen button shows the picture fullscreen");
  await altEnter();
  seen = await settled((s) => s.fullscreen === null);
  check(seen.fullscreen === null && seen.state === "ended", "and Alt+Enter leaves it, without a new start");

  // The file chooser opens from the keyboard, and what is chosen is shown.
  await page.focus("#choose");
  const list = join(visitorDir, "BRELVANK.QPL");
  await writeFile(list, "0,63\r\n");
  const opened = page.waitForFileChooser({ timeout: 5000 }).catch(() => null);
  // The browser takes over the chooser only once the page has heard of it: a
  // round trip to the page first, or the key may open it unseen.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  await page.keyboard.press("Space");
  const chooser = await opened;
  check(chooser !== null, "Space on the file chooser opens it");
  if (chooser !== null) {
    await chooser.accept([list]);
    seen = await settled((s) => s.state === "running", 5000);
    const described = await page.evaluate(() => document.getElementById("own-files").textContent);
    check(seen.state === "running" && seen.focused === "screen" && described.includes("brelvank.qpl"),
          `the chosen list starts the show, which has the focus ("${described}")`);
  }
} finally {
  await rm(visitorDir, { recursive: true, force: true });
  await closeBrowser();
  await closeServer();
}
finish();
