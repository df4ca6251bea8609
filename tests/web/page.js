// Serving the built page on 127.0.0.1 and driving it in Debian's headless
// Chromium: what the browser test and the web benchmark share.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// A static host of the build folder, as any web server would be: its files
// by name, gzip-compressed when the browser accepts it. `sent` counts the
// bytes of each response body.
function serve(dir) {
  const sent = {};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).slice(1) || "index.html";
    const file = path.join(dir, name);
    const type = TYPES[path.extname(name)];
    if (!/^[\w.-]+$/.test(name) || !type || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { "Content-Type": type, "Cache-Control": "no-store" };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = zlib.gzipSync(body, { level: 9 });
      headers["Content-Encoding"] = "gzip";
    }
    sent[name] = (sent[name] || 0) + body.length;
    res.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, sent, close: () => server.close() });
    });
  });
}

async function launch() {
  // A browser that speaks Russian, as the game does unless asked otherwise.
  const args = ["--window-size=1400,800", "--accept-lang=ru"];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // The browser's profile goes with it: when it is closed, or else when
  // this process ends (puppeteer has killed the browser by then).
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "razgadka-chromium-"));
  const remove = () => fs.rmSync(profile, { recursive: true, force: true });
  process.on("exit", remove);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      remove();
    }
  };
  return browser;
}

// The canvas's own 640x350 pixels as a binary PPM.
async function canvasPpm(page) {
  const rgba = await page.evaluate(() => {
    const c = document.querySelector("canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height);
    let bytes = "";
    for (let i = 0; i < d.data.length; i += 0x8000) bytes += String.fromCharCode.apply(null, d.data.subarray(i, i + 0x8000));
    return { w: d.width, h: d.height, data: btoa(bytes) };
  });
  return ppm(rgba.w, rgba.h, Buffer.from(rgba.data, "base64"), 4);
}

// What the window shows, as a binary PPM.
async function screenPpm(page) {
  return pngToPpm(await page.screenshot({ type: "png" }));
}

function ppm(w, h, pixels, channels) {
  const out = Buffer.alloc(w * h * 3);
  for (let i = 0, o = 0; i < w * h; ++i, o += 3) pixels.copy(out, o, i * channels, i * channels + 3);
  return Buffer.concat([Buffer.from(`P6\n${w} ${h}\n255\n`), out]);
}

// An 8-bit RGB or RGBA PNG without interlacing, as Chromium writes them.
function pngToPpm(png) {
  let w = 0, h = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < png.length; ) {
    const len = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || ![2, 6].includes(data[9])) throw new Error("unexpected PNG kind");
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  const pixels = Buffer.alloc(h * stride);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 0xff;
    }
  }
  return ppm(w, h, pixels, channels);
}

// A file as the game left it in the browser's storage (IndexedDB, one
// database per folder): { mode, bytes }, or null.
function storedFile(page, folder, name) {
  return page.evaluate(
    (folder, name) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(folder);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("FILE_DATA")) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(`${folder}/${name}`);
          get.onerror = () => reject(get.error);
          get.onsuccess = () => {
            db.close();
            const e = get.result;
            resolve(e && e.contents ? { mode: e.mode, bytes: Array.from(e.contents) } : null);
          };
        };
      }),
    folder,
    name,
  );
}

module.exports = { serve, launch, canvasPpm, screenPpm, storedFile };
