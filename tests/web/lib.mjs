// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the page's end-to-end tests and its cost measure: a static server
// on a free loopback port, Debian's headless Chromium, screenshots as pixels,
// the tests' checks.
import { createServer } from "node:http";
import { readFile, mkdtemp, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, extname, normalize } from "node:path";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
};

// The page's two data files, as the site holds them.
const dataFiles = ["brelvank.qpl", "brelvank.bin"];
// A server that holds the data files under this spelling alone: the name
// asked for becomes the site's file, or null for none. Names tell case here,
// as on most servers.
const spelt = (spell) => (name) => {
  const data = dataFiles.find((file) => file === name.toLowerCase());
  if (data === undefined) return name;
  return name === spell(data) ? data : null;
};
// The same page as other servers hold it, each under a folder of its own.
const variants = new Map([
  ["without-list", (name) => (name.toLowerCase() === "brelvank.qpl" ? null : name)],
  ["upper-case", spelt((name) => name.toUpperCase())],
  ["capitalised", spelt((name) => name[0].toUpperCase() + name.slice(1))],
]);
export const pageVariants = [...variants.keys()];

// Serves dir at /, and the same page at /VARIANT/ for each of pageVariants:
// without its palette list, or with its data files named in capitals
// (BRELVANK.QPL) or with a capital first letter (Brelvank.qpl) alone.
export async function serve(dir) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let variant = (name) => name;
    const folder = path.split("/")[1];
    if (variants.has(folder)) {
      variant = variants.get(folder);
      path = path.slice(folder.length + 1);
    }
    if (path.endsWith("/")) path += "index.html";
    const name = variant(normalize(path).replace(/^(\.\.[/\\])+/, "").replace(/^\/+/, ""));
    if (name === null) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(dir, name));
      response.writeHead(200, { "Content-Type": types[extname(name)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

export function findChromium() {
  const candidates = [process.env.BRELVANK_CHROMIUM, "/usr/bin/chromium-headless-shell", "/usr/bin/chromium"];
  const found = candidates.find((path) => path && existsSync(path));
  if (!found) throw new Error("no Chromium found (set BRELVANK_CHROMIUM)");
  return found;
}

export async function launch() {
  const profile = await mkdtemp(join(tmpdir(), "brelvank-chromium-"));
  const args = [
    "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", `--user-data-dir=${profile}`,
    // Timers of a page that is not in front would otherwise be slowed.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: "shell", args });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A PNG screenshot as { width, height, pixel(x, y) -> [r, g, b] }.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, colourType = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const chunk = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8) throw new Error("only 8-bit screenshots are read");
      colourType = chunk[9];
    } else if (type === "IDAT") {
      data.push(chunk);
    }
    at += 12 + length;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (channels === 0) throw new Error(`PNG colour type ${colourType} not read`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? out[y * stride + x - channels] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? out[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      out[y * stride + x] = value & 0xff;
    }
  }
  return {
    width,
    height,
    pixel: (x, y) => {
      const i = y * stride + x * channels;
      return [out[i], out[i + 1], out[i + 2]];
    },
  };
}

// The checks of a test: each says what it found; finish() reports the count
// and ends the process, failing when any check failed.
export function makeChecks() {
  let failures = 0;
  let passes = 0;
  return {
    check(ok, what) {
      if (ok) {
        passes += 1;
        console.log(`ok: ${what}`);
      } else {
        failures += 1;
        console.log(`FAILED: ${what}`);
      }
    },
    finish() {
      console.log(`${passes} passed, ${failures} failed`);
      process.exit(failures === 0 ? 0 : 1);
    },
  };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Whether probe() comes true within ms, asked every 50 ms.
export async function waitFor(probe, ms) {
  const end = Date.now() + ms;
  for (;;) {
    if (await probe()) return true;
    if (Date.now() >= end) return false;
    await sleep(50);
  }
}

// The show's nine flash entries, in the order they light.
export const flashEntries = [2, 3, 4, 5, 6, 7, 8, 255, 254];

// Picture pixels of each flash entry whose eight neighbours hold it too, so
// that the smooth scaling on the way to the screen leaves them their colour.
// picture: the 64000 bytes of display memory.
export function flashSpots(picture, most = 2) {
  return flashEntries.map((entry) => {
    const found = [];
    for (let y = 1; y < 199 && found.length < most; y += 2) {
      for (let x = 1; x < 319 && found.length < most; x += 3) {
        let inside = true;
        for (let dy = -1; dy <= 1 && inside; ++dy) {
          for (let dx = -1; dx <= 1 && inside; ++dx) inside = picture[(y + dy) * 320 + x + dx] === entry;
        }
        if (inside) found.push([x, y]);
      }
    }
    return found;
  });
}

// Before the page loads: every present to the graphics canvas is noted as
// it happens (performance.now() of its first band) with the flash entries
// it leaves lit, a bit each, in window.brelvankDraws.
export async function recordCanvasDraws(page, spots) {
  await page.evaluateOnNewDocument((spots) => {
    window.brelvankDraws = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let pending = null;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      const canvas = this.canvas;
      if (canvas.id !== "graphics" || pending) return;
      pending = { at: performance.now() };
      // Once the present's last band is drawn: which entries it shows lit.
      queueMicrotask(() => {
        const { width, height } = canvas;
        const wide = width * 3 > height * 4;
        const boxWidth = wide ? Math.max(1, Math.floor((height * 8 + 3) / 6)) : width;
        const boxHeight = wide ? height : Math.max(1, Math.floor((width * 3 + 2) / 4));
        const left = Math.floor((width - boxWidth) / 2);
        const top = Math.floor((height - boxHeight) / 2);
        let mask = 0;
        spots.forEach((entrySpots, light) => {
          for (const [x, y] of entrySpots) {
            const [r, g, b] = this.getImageData(left + Math.floor(((x + 0.5) * boxWidth) / 320),
                                                top + Math.floor(((y + 0.5) * boxHeight) / 200), 1, 1).data;
            if (r + g + b > 0) mask |= 1 << light;
          }
        });
        window.brelvankDraws.push({ at: pending.at, mask });
        pending = null;
      });
    };
  }, spots);
}

// The draws as the running light: the lights shown one after another, each
// with how long it was seen, and every dark draw between two lights.
export function lightsFromDraws(draws) {
  const single = (mask) => (mask !== 0 && (mask & (mask - 1)) === 0 ? Math.log2(mask) : -1);
  const states = [];
  for (const draw of draws) if (states.length === 0 || states.at(-1).mask !== draw.mask) states.push(draw);
  const lights = [];
  let changes = 0;
  let darkFrames = 0;
  let started = false;
  for (let i = 0; i + 1 < states.length; ++i) {
    const light = single(states[i].mask);
    if (light === 0) started = true;
    if (!started || light < 0) continue;
    lights.push({ light, shown: states[i + 1].at - states[i].at, at: states[i].at });
    if (light === flashEntries.length - 1) continue;
    let next = i + 1;
    const dark = states[next].mask === 0;
    if (dark) ++next;
    if (next < states.length && single(states[next].mask) === light + 1) {
      ++changes;
      if (dark) ++darkFrames;
    }
  }
  return { lights, changes, darkFrames };
}
