// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the 256 glyphs of code page 437, 8x16 pixels each (16 bytes a glyph,
// top row first, the leftmost pixel in the high bit), then the Unicode
// character of each (256 little-endian 16-bit values, for the page's text
// copy of the grid), from a Linux console font in PSF format with a Unicode
// table, such as Debian's console-data fonts.
// Usage: node make-cp437-font.mjs FONT.psf[.gz] OUT
import { readFileSync, writeFileSync, renameSync } from "node:fs";
import { gunzipSync } from "node:zlib";

// The character each byte of code page 437 shows, as Unicode. The control
// range shows the symbols the PC's character generator has there.
const cp437 = [
  0x0000, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9, 0x2642, 0x2640,
  0x266a, 0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8, 0x2191, 0x2193,
  0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc,
  // 20h..7Eh are ASCII; 7Fh is the house.
  ...Array.from({ length: 95 }, (_, i) => 0x20 + i), 0x2302,
  0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee,
  0x00ec, 0x00c4, 0x00c5, 0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6,
  0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa,
  0x00ba, 0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593, 0x2502,
  0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510, 0x2514,
  0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
  0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518, 0x250c,
  0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,
  0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229, 0x2261, 0x00b1, 0x2265, 0x2264, 0x2320,
  0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
];
if (cp437.length !== 256) throw new Error(`code page table has ${cp437.length} entries`);

// Characters the console fonts often draw under a close relative's code.
const alternatives = new Map([
  [0x2219, [0x00b7, 0x2022]],
  [0x00b7, [0x2219, 0x2022]],
  [0x00a0, [0x0020]],
  [0x0000, [0x0020]],
]);

function readPsf(bytes) {
  if (bytes[0] === 0x36 && bytes[1] === 0x04) {
    const mode = bytes[2];
    const height = bytes[3];
    const count = mode & 0x01 ? 512 : 256;
    if (!(mode & 0x02) && !(mode & 0x04)) throw new Error("the font has no Unicode table");
    const glyphs = bytes.subarray(4, 4 + count * height);
    const map = new Map();
    let at = 4 + count * height;
    for (let glyph = 0; glyph < count; ++glyph) {
      let inSequence = false;
      for (;;) {
        const value = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        if (value === 0xffff) break;
        if (value === 0xfffe) inSequence = true;
        else if (!inSequence && !map.has(value)) map.set(value, glyph);
      }
    }
    return { width: 8, height, bytesPerGlyph: height, glyphs, map };
  }
  throw new Error("not a PSF1 font");
}

const [fontPath, outPath] = process.argv.slice(2);
if (!fontPath || !outPath) {
  console.error("usage: node make-cp437-font.mjs FONT.psf[.gz] OUT");
  process.exit(2);
}
let bytes = readFileSync(fontPath);
if (bytes[0] === 0x1f && bytes[1] === 0x8b) bytes = gunzipSync(bytes);
const font = readPsf(bytes);
if (font.height !== 16) throw new Error(`the font is 8x${font.height}, not 8x16`);

const out = new Uint8Array(256 * 16 + 256 * 2);
const missing = [];
cp437.forEach((code, index) => {
  out[4096 + index * 2] = code & 0xff;
  out[4096 + index * 2 + 1] = code >> 8;
  const glyph = [code, ...(alternatives.get(code) ?? [])].map((c) => font.map.get(c)).find((g) => g !== undefined);
  if (glyph === undefined) {
    missing.push(index.toString(16).padStart(2, "0") + "h");
    return;  // left blank
  }
  out.set(font.glyphs.subarray(glyph * 16, glyph * 16 + 16), index * 16);
});
if (missing.length > 0) console.error(`make-cp437-font: no glyph for ${missing.join(" ")}; left blank`);
writeFileSync(outPath + ".tmp", out);
renameSync(outPath + ".tmp", outPath);
