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
