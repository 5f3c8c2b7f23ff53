// Draws every picture of the themes in themes/ and catalog/themes/ from code: gradients,
// value noise and shapes given as distance functions, written as PNG files by hand
// (zlib deflate and CRC-32 from node's built-ins). The same script gives the same bytes,
// so the pictures in the theme folders can be checked against it.
//
//   node scripts/theme-art.mjs            write every picture into its theme folder
//   node scripts/theme-art.mjs --check    exit 1 when a picture differs from what it draws
//
// Each theme has three pictures:
//   hero     640 × 400  the card's preview and the polaroid on Codex's home view
//   texture  a small tile repeated behind the sidebar and the main surface
//   emblem   96 × 96    the badge beside the brand title (drawn at 48 px, so sharp at 2×)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// ---- PNG -------------------------------------------------------------------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

const paeth = (a, b, c) => {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};

// Each row takes the filter whose output has the least sum of magnitudes, the usual
// heuristic (smooth gradients shrink to runs of small numbers).
function filterRows(rgba, width, height) {
  const stride = width * 4;
  const out = Buffer.alloc((stride + 1) * height);
  const candidate = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const row = rgba.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rgba.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    let best = null;
    let bestScore = Infinity;
    for (let type = 0; type < 5; type++) {
      let score = 0;
      for (let i = 0; i < stride; i++) {
        const a = i >= 4 ? row[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
        const predicted = type === 0 ? 0 : type === 1 ? a : type === 2 ? b : type === 3 ? (a + b) >> 1 : paeth(a, b, c);
        const value = (row[i] - predicted) & 0xff;
        candidate[i] = value;
        score += value < 128 ? value : 256 - value;
      }
      if (score < bestScore) {
        bestScore = score;
        best = Buffer.concat([Buffer.from([type]), candidate]);
      }
    }
    best.copy(out, y * (stride + 1));
  }
  return out;
}

function encodePng(picture) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(picture.width, 0);
  header.writeUInt32BE(picture.height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA, no interlace
  const pixels = filterRows(picture.rgba, picture.width, picture.height);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(pixels, { level: 9, memLevel: 9, strategy: zlib.constants.Z_DEFAULT_STRATEGY })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ---- Drawing ---------------------------------------------------------------------

const clamp = (v, lo = 0, hi = 1) => Math.min(hi, Math.max(lo, v));
const smooth = (e0, e1, v) => { const t = clamp((v - e0) / (e1 - e0)); return t * t * (3 - 2 * t); };
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));
// Coverage of a shape at a pixel from its signed distance (negative inside).
const cover = (distance, soft = 0.75) => clamp(0.5 - distance / (2 * soft));

// A seeded generator (mulberry32): the same seed gives the same picture.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hash(x, y, seed) {
  let h = Math.imul(x, 374761393) + Math.imul(y, 668265263) + Math.imul(seed, 2147483647);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
}

// Value noise in [0, 1]; with periods it repeats every `periodX` cells across and every
// `periodY` cells down, so tiles join.
function noise(x, y, seed, periodX = 0, periodY = periodX) {
  const x0 = Math.floor(x), y0 = Math.floor(y);
  const fx = x - x0, fy = y - y0;
  const wrap = (v, period) => (period ? ((v % period) + period) % period : v);
  const at = (i, j) => hash(wrap(x0 + i, periodX), wrap(y0 + j, periodY), seed);
  const sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

function fbm(x, y, seed, octaves = 4, periodX = 0, periodY = periodX) {
  let sum = 0, amplitude = 0.5, total = 0;
  for (let o = 0; o < octaves; o++) {
    const scale = 2 ** o;
    sum += amplitude * noise(x * scale, y * scale, seed + o, periodX * scale, periodY * scale);
    total += amplitude;
    amplitude /= 2;
  }
  return sum / total;
}

// A picture drawn layer by layer: each layer gives, per pixel, a colour and how much of
// it covers what is below.
class Picture {
  constructor(width, height, background = [0, 0, 0], alpha = 1) {
    this.width = width;
    this.height = height;
    this.color = new Float32Array(width * height * 3);
    this.alpha = new Float32Array(width * height).fill(alpha);
    for (let i = 0; i < width * height; i++) this.color.set(background, i * 3);
  }

  layer(shader) {
    for (let y = 0; y < this.height; y++) {
      for (let x = 0; x < this.width; x++) {
        const painted = shader(x + 0.5, y + 0.5);
        if (!painted) continue;
        const [color, amount] = painted;
        if (amount <= 0) continue;
        const i = y * this.width + x;
        const below = this.alpha[i];
        const alpha = amount + below * (1 - amount);
        for (let c = 0; c < 3; c++) {
          const old = this.color[i * 3 + c];
          this.color[i * 3 + c] = alpha > 0 ? (color[c] * amount + old * below * (1 - amount)) / alpha : 0;
        }
        this.alpha[i] = alpha;
      }
    }
    return this;
  }

  // Film grain: a small seeded jitter of brightness, which also hides gradient banding.
  grain(amount, seed) {
    const next = random(seed);
    for (let i = 0; i < this.width * this.height; i++) {
      const jitter = (next() - 0.5) * 2 * amount;
      for (let c = 0; c < 3; c++) this.color[i * 3 + c] += jitter;
    }
    return this;
  }

  get rgba() {
    const bytes = Buffer.alloc(this.width * this.height * 4);
    for (let i = 0; i < this.width * this.height; i++) {
      for (let c = 0; c < 3; c++) bytes[i * 4 + c] = Math.round(clamp(this.color[i * 3 + c], 0, 255));
      bytes[i * 4 + 3] = Math.round(clamp(this.alpha[i]) * 255);
    }
    return bytes;
  }
}

const circle = (x, y, cx, cy, r) => Math.hypot(x - cx, y - cy) - r;
const ellipse = (x, y, cx, cy, rx, ry) => (Math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * Math.min(rx, ry);
const box = (x, y, cx, cy, hw, hh, radius = 0) => {
  const dx = Math.abs(x - cx) - hw + radius, dy = Math.abs(y - cy) - hh + radius;
  return Math.hypot(Math.max(dx, 0), Math.max(dy, 0)) + Math.min(Math.max(dx, dy), 0) - radius;
};
const segment = (x, y, ax, ay, bx, by) => {
  const px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const t = clamp((px * dx + py * dy) / (dx * dx + dy * dy));
  return Math.hypot(px - dx * t, py - dy * t);
};
const glow = (distance, radius) => Math.exp(-Math.max(distance, 0) / radius);
const gradient = (stops, t) => {
  for (let i = 1; i < stops.length; i++) {
    if (t <= stops[i][0]) return mix(stops[i - 1][1], stops[i][1], smooth(stops[i - 1][0], stops[i][0], t));
  }
  return stops[stops.length - 1][1];
};

// A ridge line across the picture: its height at x from a few sines and some noise.
const ridge = (x, base, seed, waves) =>
  base + waves.reduce((sum, [amplitude, length, phase]) => sum + amplitude * Math.sin(x / length + phase), 0) +
  (fbm(x / 90, 0.5, seed, 3) - 0.5) * 26;

function scatter(count, seed, place) {
  const next = random(seed);
  return Array.from({ length: count }, () => place(next));
}

// ---- Midnight Ink: ink-wash hills under a crescent moon and a field of stars -------

const midnight = {
  hero() {
    const stars = scatter(170, 11, (r) => ({ x: r() * 640, y: r() * 270, size: 0.35 + r() ** 3 * 1.4, glow: r() }));
    const layers = [
      { base: 250, seed: 3, color: hex('#2A3566'), waves: [[22, 70, 0.4], [12, 31, 2.1]] },
      { base: 290, seed: 5, color: hex('#1C2550'), waves: [[26, 95, 1.7], [10, 27, 0.3]] },
      { base: 336, seed: 7, color: hex('#111836'), waves: [[20, 60, 3.0], [8, 22, 1.2]] },
    ];
    const picture = new Picture(640, 400)
      .layer((x, y) => [gradient([[0, hex('#080C1C')], [0.6, hex('#18214A')], [1, hex('#2B3A7A')]], y / 400), 1])
      .layer((x, y) => [hex('#7C9CFF'), 0.32 * glow(circle(x, y, 470, 110, 40), 90)])
      .layer((x, y) => {
        let light = 0;
        for (const star of stars) {
          const d = Math.hypot(x - star.x, y - star.y);
          if (d < 12) light += cover(d - star.size) + 0.25 * star.glow * glow(d, 2.2) * (star.size > 1.1 ? 1 : 0);
        }
        return [hex('#E3E9FF'), clamp(light) * (1 - smooth(200, 300, y))];
      })
      .layer((x, y) => [hex('#EEF1FF'), cover(Math.max(circle(x, y, 470, 110, 42), -circle(x, y, 488, 98, 38)))]);
    for (const { base, seed, color, waves } of layers) {
      picture.layer((x, y) => {
        const top = ridge(x, base, seed, waves);
        const rim = cover(Math.abs(y - top) - 0.6) * 0.55;
        if (y < top - 1) return [hex('#7C9CFF'), rim * 0.6];
        return [mix(color, hex('#070A18'), smooth(top, top + 140, y) * 0.7), cover(top - y)];
      });
    }
    return picture.layer((x, y) => [hex('#9DB3FF'), 0.06 * fbm(x / 60, y / 14, 19)]).grain(2.2, 23);
  },

  texture() {
    const specks = scatter(24, 29, (r) => ({ x: r() * 128, y: r() * 128, size: 0.3 + r() * 0.6, light: 0.25 + r() * 0.45 }));
    return new Picture(128, 128, hex('#E3E9FF'), 0).layer((x, y) => {
      let light = 0;
      for (const speck of specks) {
        const dx = Math.abs(x - speck.x), dy = Math.abs(y - speck.y);
        light += speck.light * cover(Math.hypot(Math.min(dx, 128 - dx), Math.min(dy, 128 - dy)) - speck.size);
      }
      return [hex('#E3E9FF'), clamp(light)];
    });
  },

  emblem() {
    return new Picture(96, 96, hex('#0F1530'), 0)
      .layer((x, y) => [mix(hex('#9DB3FF'), hex('#4F66D6'), y / 96), cover(circle(x, y, 48, 48, 44))])
      .layer((x, y) => [hex('#0F1530'), cover(circle(x, y, 48, 48, 40))])
      .layer((x, y) => [hex('#E3E9FF'), cover(Math.max(circle(x, y, 46, 50, 24), -circle(x, y, 58, 42, 21)))])
      .layer((x, y) => [hex('#9DB3FF'), cover(Math.min(circle(x, y, 66, 62, 2.6), circle(x, y, 70, 30, 1.8)))]);
  },
};

// ---- Mint Morning: soft hills, a low sun and drifting light -----------------------

const mint = {
  hero() {
    const bokeh = scatter(18, 41, (r) => ({ x: r() * 640, y: 30 + r() * 200, radius: 8 + r() * 26, light: 0.12 + r() * 0.2 }));
    const hills = [
      { base: 235, seed: 43, color: hex('#BFEBD4'), waves: [[18, 110, 0.2], [8, 40, 1.0]] },
      { base: 268, seed: 45, color: hex('#8AD8B3'), waves: [[24, 85, 2.0], [9, 33, 0.7]] },
      { base: 305, seed: 47, color: hex('#4DBB8F'), waves: [[20, 120, 4.1], [7, 29, 2.2]] },
      { base: 346, seed: 49, color: hex('#2A8F67'), waves: [[16, 70, 1.3], [6, 24, 0.5]] },
    ];
    const picture = new Picture(640, 400)
      .layer((x, y) => [gradient([[0, hex('#CFF1E2')], [0.45, hex('#EEF9EF')], [0.7, hex('#FFF4DD')]], y / 400), 1])
      .layer((x, y) => [hex('#FFE9A8'), 0.55 * glow(circle(x, y, 190, 170, 50), 70)])
      .layer((x, y) => [hex('#FFF3C9'), cover(circle(x, y, 190, 170, 50))])
      .layer((x, y) => {
        let light = 0;
        for (const dot of bokeh) light = Math.max(light, dot.light * cover(circle(x, y, dot.x, dot.y, dot.radius), 2.5));
        return [hex('#FFFFFF'), light];
      });
    for (const { base, seed, color, waves } of hills) {
      picture.layer((x, y) => {
        const top = ridge(x, base, seed, waves);
        return [mix(color, hex('#1F6F50'), smooth(top, top + 160, y) * 0.35), cover(top - y, 0.9)];
      });
    }
    return picture.grain(1.6, 51);
  },

  texture() {
    // A dot grid, 16 px apart, eight to a tile.
    return new Picture(128, 128, hex('#2FA37A'), 0).layer((x, y) => {
      const dx = ((x % 16) + 16) % 16 - 8, dy = ((y % 16) + 16) % 16 - 8;
      return [hex('#2FA37A'), 0.3 * cover(Math.hypot(dx, dy) - 1.1)];
    });
  },

  emblem() {
    // A leaf: the overlap of two circles, with its vein.
    const leaf = (x, y) => Math.max(circle(x, y, 34, 62, 38), circle(x, y, 62, 34, 38));
    return new Picture(96, 96, hex('#FFFFFF'), 0)
      .layer((x, y) => [hex('#E4F7EE'), cover(circle(x, y, 48, 48, 45))])
      .layer((x, y) => [mix(hex('#5CCB9C'), hex('#1F7F5A'), (x + y) / 192), cover(leaf(x, y))])
      .layer((x, y) => [hex('#E4F7EE'), cover(segment(x, y, 30, 66, 66, 30) - 1.6) * (leaf(x, y) < -3 ? 1 : 0)]);
  },
};

// ---- Paper Lantern: woodblock lanterns on rice paper, bold ink and vermilion ------

const lanternShape = (x, y, cx, cy, rx, ry) => ellipse(x, y, cx, cy, rx, ry);

function drawLantern(picture, cx, cy, rx, ry) {
  const cap = (x, y) => Math.min(box(x, y, cx, cy - ry + 2, rx * 0.55, 7, 2), box(x, y, cx, cy + ry - 2, rx * 0.55, 7, 2));
  return picture
    .layer((x, y) => [hex('#FF8A3D'), 0.45 * glow(lanternShape(x, y, cx, cy, rx, ry), 26)])
    .layer((x, y) => [hex('#1C1208'), cover(segment(x, y, cx, 0, cx, cy - ry) - 1.2)])
    .layer((x, y) => {
      const d = lanternShape(x, y, cx, cy, rx, ry);
      const inside = clamp(-d / (rx * 0.9));
      return [mix(hex('#B32A16'), hex('#FF5A2E'), inside), cover(d)];
    })
    .layer((x, y) => {
      // Ribs: ellipses of the same height and narrower widths, drawn as outlines.
      if (lanternShape(x, y, cx, cy, rx, ry) > 0) return null;
      let line = 0;
      for (const width of [0.33, 0.7]) line = Math.max(line, cover(Math.abs(ellipse(x, y, cx, cy, rx * width, ry)) - 0.9));
      line = Math.max(line, cover(Math.abs(x - cx) - 0.9));
      return [hex('#7A1A0C'), line * 0.75];
    })
    .layer((x, y) => [hex('#1C1208'), cover(cap(x, y))])
    .layer((x, y) => [hex('#1C1208'), cover(segment(x, y, cx, cy + ry + 5, cx, cy + ry + 34) - 1.6)]);
}

const paper = {
  hero() {
    const picture = new Picture(640, 400)
      .layer((x, y) => [mix(hex('#FBF1DE'), hex('#EFD9B4'), y / 400 * 0.8), 1])
      .layer((x, y) => [hex('#8A5A2B'), 0.12 * smooth(0.55, 0.85, fbm(x / 160, y / 9, 61, 5))])
      .layer((x, y) => [hex('#D9301C'), cover(circle(x, y, 505, 118, 78), 0.9)])
      .layer((x, y) => [hex('#1C1208'), cover(Math.abs(circle(x, y, 505, 118, 92)) - 2.4)]);
    drawLantern(picture, 120, 150, 44, 58);
    drawLantern(picture, 250, 108, 34, 44);
    drawLantern(picture, 360, 176, 40, 52);
    return picture
      .layer((x, y) => {
        const top = ridge(x, 330, 67, [[26, 70, 0.9], [12, 23, 2.3]]);
        return [hex('#1C1208'), cover(top - y, 0.8)];
      })
      .layer((x, y) => {
        const top = ridge(x, 366, 69, [[14, 55, 2.7], [6, 18, 0.2]]);
        return [hex('#C8341C'), cover(top - y, 0.8)];
      })
      .grain(2.4, 71);
  },

  texture() {
    // Rice paper: long fibres across the tile, wrapping at its edges.
    return new Picture(128, 128, hex('#8A5A2B'), 0).layer((x, y) => {
      const fibre = fbm(x / 64, y / 3, 73, 4, 2, 128 / 3);
      return [hex('#8A5A2B'), 0.07 * smooth(0.55, 0.8, fibre) + 0.03 * noise(x, y, 75, 128)];
    });
  },

  emblem() {
    return new Picture(96, 96, hex('#FBF1DE'), 0)
      .layer((x, y) => [hex('#1C1208'), cover(circle(x, y, 48, 48, 46))])
      .layer((x, y) => [hex('#FBF1DE'), cover(circle(x, y, 48, 48, 41))])
      .layer((x, y) => [hex('#D9301C'), cover(ellipse(x, y, 48, 50, 20, 25))])
      .layer((x, y) => [hex('#7A1A0C'), cover(Math.abs(ellipse(x, y, 48, 50, 8, 25)) - 1.1) * (ellipse(x, y, 48, 50, 20, 25) < 0 ? 1 : 0)])
      .layer((x, y) => [hex('#1C1208'), cover(Math.min(box(x, y, 48, 26, 11, 4, 1), box(x, y, 48, 74, 11, 4, 1)))]);
  },
};

// ---- Phosphor (catalog): a green terminal glow over a grid to the horizon --------

const phosphor = {
  hero() {
    const horizon = 236;
    const lines = scatter(9, 81, (r) => ({ width: 60 + r() * 220, indent: Math.floor(r() * 3) * 18 }));
    return new Picture(640, 400)
      .layer((x, y) => [gradient([[0, hex('#020604')], [0.55, hex('#06160D')], [0.6, hex('#041009')], [1, hex('#020604')]], y / 400), 1])
      .layer((x, y) => {
        // The sun: a disc cut by bands that widen towards the horizon.
        const d = circle(x, y, 440, horizon - 6, 74);
        if (y > horizon) return null;
        const band = (horizon - y) / 74;
        const gap = Math.sin((horizon - y) * 0.28) > 0.55 - band * 0.9;
        return [mix(hex('#B6FFD0'), hex('#2BD46A'), clamp((horizon - y) / 80)), cover(d) * (gap ? 1 : 0)];
      })
      .layer((x, y) => [hex('#39FF88'), 0.35 * glow(circle(x, y, 440, horizon - 6, 74), 40) * (y < horizon ? 1 : 0.3)])
      .layer((x, y) => {
        if (y < horizon) return null;
        const depth = y - horizon;
        const row = Math.abs(((Math.log(depth + 4) * 9) % 1 + 1) % 1 - 0.5);
        const column = Math.abs((((x - 320) / (depth + 6)) * 3 % 1 + 1) % 1 - 0.5) * (depth + 6) / 3;
        const line = Math.max(cover(0.5 - row - 0.06 * 9 / (depth + 4) * 9), cover(column - 0.7));
        return [hex('#39FF88'), line * smooth(0, 40, depth) * (0.25 + 0.6 * clamp(depth / 160))];
      })
      .layer((x, y) => {
        // Lines of "code" at the top left, with a block cursor after the last.
        let ink = 0;
        lines.forEach((line, i) => {
          const top = 36 + i * 18;
          const left = 36 + line.indent;
          ink = Math.max(ink, cover(box(x, y, left + line.width / 2, top, line.width / 2, 3, 2)) * (0.35 + 0.5 * (i % 3 === 0)));
        });
        ink = Math.max(ink, cover(box(x, y, 42, 36 + lines.length * 18, 6, 7)));
        return [hex('#7CFFB0'), ink];
      })
      .layer((x, y) => [hex('#000000'), Math.floor(y) % 3 === 0 ? 0.28 : 0])
      .layer((x, y) => [hex('#000000'), 0.55 * smooth(0.55, 1.05, Math.hypot((x - 320) / 320, (y - 200) / 200))])
      .grain(2.0, 83);
  },

  texture() {
    // Scan lines: one dark row in three, in a tile the height of three rows.
    return new Picture(48, 48, hex('#000000'), 0).layer((x, y) => [hex('#000000'), Math.floor(y) % 3 === 0 ? 0.22 : 0]);
  },

  emblem() {
    return new Picture(96, 96, hex('#020604'), 0)
      .layer((x, y) => [hex('#39FF88'), cover(box(x, y, 48, 48, 44, 44, 14))])
      .layer((x, y) => [hex('#04140A'), cover(box(x, y, 48, 48, 40, 40, 11))])
      .layer((x, y) => [hex('#39FF88'), cover(Math.min(segment(x, y, 26, 32, 42, 48), segment(x, y, 42, 48, 26, 64)) - 3.4)])
      .layer((x, y) => [hex('#39FF88'), cover(box(x, y, 60, 62, 12, 3.2, 1))]);
  },
};

// ---- Sakura Dusk (catalog): falling petals under a pale moon at dusk ------------

const petalShape = (x, y, petal) => {
  const cos = Math.cos(petal.angle), sin = Math.sin(petal.angle);
  const u = (x - petal.x) * cos + (y - petal.y) * sin, v = -(x - petal.x) * sin + (y - petal.y) * cos;
  // An ellipse with a notch at its tip.
  const body = ellipse(u, v, 0, 0, petal.size, petal.size * 0.62);
  return Math.max(body, -circle(u, v, petal.size * 1.05, 0, petal.size * 0.28));
};

const sakura = {
  hero() {
    const petals = scatter(46, 91, (r) => ({ x: r() * 640, y: r() * 400, size: 5 + r() * 11, angle: r() * Math.PI * 2, tone: r() }));
    return new Picture(640, 400)
      .layer((x, y) => [gradient([[0, hex('#2E1638')], [0.45, hex('#7A3E78')], [0.78, hex('#E58FAE')], [1, hex('#FFD3C4')]], y / 400), 1])
      .layer((x, y) => [hex('#FFE6EE'), 0.4 * glow(circle(x, y, 430, 140, 62), 70)])
      .layer((x, y) => [hex('#FFF3EC'), cover(circle(x, y, 430, 140, 62))])
      .layer((x, y) => [hex('#F2C9D3'), 0.35 * cover(circle(x, y, 412, 128, 12), 2) + 0.25 * cover(circle(x, y, 450, 160, 8), 2)])
      .layer((x, y) => [hex('#4A2350'), cover(ridge(x, 318, 93, [[24, 90, 0.5], [10, 30, 1.9]]) - y)])
      .layer((x, y) => [hex('#2E1638'), cover(ridge(x, 356, 95, [[14, 64, 2.4], [7, 21, 0.8]]) - y)])
      .layer((x, y) => {
        let best = null;
        for (const petal of petals) {
          if (Math.abs(x - petal.x) > petal.size + 2 || Math.abs(y - petal.y) > petal.size + 2) continue;
          const amount = cover(petalShape(x, y, petal)) * 0.92;
          if (!best || amount > best[1]) best = [mix(hex('#FFC4D6'), hex('#FF8FB3'), petal.tone), amount];
        }
        return best;
      })
      .grain(1.8, 97);
  },

  texture() {
    const petals = scatter(7, 99, (r) => ({ x: r() * 128, y: r() * 128, size: 3 + r() * 3, angle: r() * Math.PI * 2 }));
    return new Picture(128, 128, hex('#E58FAE'), 0).layer((x, y) => {
      let amount = 0;
      for (const petal of petals) {
        for (const [ox, oy] of [[0, 0], [128, 0], [-128, 0], [0, 128], [0, -128]]) {
          amount = Math.max(amount, cover(petalShape(x + ox, y + oy, petal)));
        }
      }
      return [hex('#E58FAE'), amount * 0.2];
    });
  },

  emblem() {
    // Five petals around a centre: a polar rose.
    return new Picture(96, 96, hex('#FFF3EC'), 0)
      .layer((x, y) => [hex('#FFE3EC'), cover(circle(x, y, 48, 48, 45))])
      .layer((x, y) => {
        const angle = Math.atan2(y - 48, x - 48) + Math.PI / 2;
        const radius = 30 * (0.62 + 0.38 * Math.abs(Math.cos(2.5 * angle)));
        return [mix(hex('#FF8FB3'), hex('#C2457A'), Math.hypot(x - 48, y - 48) / 40), cover(Math.hypot(x - 48, y - 48) - radius)];
      })
      .layer((x, y) => [hex('#FFF3EC'), cover(circle(x, y, 48, 48, 6))]);
  },
};

// ---- Where each picture goes ------------------------------------------------------

const themes = [
  ['themes/midnight-ink', midnight],
  ['themes/mint-morning', mint],
  ['themes/paper-lantern', paper],
  ['catalog/themes/phosphor', phosphor],
  ['catalog/themes/sakura-dusk', sakura],
];

const check = process.argv.includes('--check');
let differences = 0;
for (const [folder, art] of themes) {
  for (const name of ['hero', 'texture', 'emblem']) {
    const file = path.join(root, folder, 'images', `${name}.png`);
    const bytes = encodePng(art[name]());
    if (check) {
      const same = fs.existsSync(file) && fs.readFileSync(file).equals(bytes);
      if (!same) {
        console.error(`${path.relative(root, file)} differs from what scripts/theme-art.mjs draws`);
        differences++;
      }
    } else {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, bytes);
      console.log(`${path.relative(root, file)}: ${bytes.length} bytes`);
    }
  }
}
process.exit(differences > 0 ? 1 : 0);
