// Serving the built page on 127.0.0.1 and driving it in Debian's headless
// Chromium: what the browser test and the web benchmark share.
"use strict";

const crypto = require("crypto");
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
  ".webmanifest": "application/manifest+json",
};

// A static host of a folder, as any web server would be: its files by name,
// each with an ETag the browser revalidates (304 when unchanged),
// gzip-compressed when the browser accepts it (once for each content, as a
// server that keeps its files compressed does). `sent` counts the bytes of
// each response body; `dir` may be changed to serve another folder (a new
// version of the site), `offline` makes every request fail.
// As hosts differ, `how` may set: `folder` (the site under "/games/x/", not
// at the root), `types` (a Content-Type by file name or extension, as a
// plain server guesses them), `headers` (sent with every file, such as
// CORS headers), `inject` (a line a host puts into index.html, before
// </head>, and `bar`, one after <body>), `missing` (names answered 404),
// `replace` (a name's body in place of the file's), `host` (the name the
// URL uses, which Chromium maps to 127.0.0.1: see launch()).
function serve(dir, how = {}) {
  const sent = {};
  const state = { dir, offline: false, how };
  const gzipped = new Map();  // by the content's hash
  const folder = how.folder || "/";
  const server = http.createServer((req, res) => {
    if (state.offline) {
      req.socket.destroy();
      return;
    }
    const h = state.how;
    const pathname = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const name = pathname.startsWith(folder) ? pathname.slice(folder.length) || "index.html" : "";
    const file = path.join(state.dir, name);
    const ext = path.extname(name);
    const type = (h.types || {})[name] || (h.types || {})[ext] || TYPES[ext];
    const replaced = (h.replace || {})[name];
    if (!/^[\w.-]+$/.test(name) || !type || (!fs.existsSync(file) && !replaced) || (h.missing || []).includes(name)) {
      res.writeHead(404, h.headers || {}).end();
      return;
    }
    let body = replaced ? Buffer.from(replaced) : fs.readFileSync(file);
    if (name === "index.html" && (h.inject || h.bar)) {
      body = Buffer.from(body.toString().replace("</head>", `${h.inject || ""}</head>`).replace("<body>", `<body>${h.bar || ""}`));
    }
    const hash = crypto.createHash("sha256").update(body).digest("hex");
    const tag = `"${hash.slice(0, 16)}"`;
    const headers = { "Content-Type": type, "Cache-Control": "no-cache", ETag: tag, ...(h.headers || {}) };
    if (req.headers["if-none-match"] === tag) {
      sent[name] = (sent[name] || 0);
      res.writeHead(304, headers).end();
      return;
    }
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      if (!gzipped.has(hash)) gzipped.set(hash, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(hash);
      headers["Content-Encoding"] = "gzip";
    }
    sent[name] = (sent[name] || 0) + body.length;
    res.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const origin = `http://${how.host || "127.0.0.1"}:${server.address().port}`;
      resolve({
        origin,
        url: `${origin}${folder}`,
        sent,
        state,
        close: () => { server.closeAllConnections(); server.close(); },
      });
    });
  });
}

// A page of another site (localhost, where the game is on 127.0.0.1) that
// frames the game: `attributes` are the iframe's beside its src.
function framing(gameUrl, attributes) {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" }).end(
      `<!doctype html><html><head><meta charset="utf-8"><title>a portal</title>
<style>body { margin: 8px; background: #345; color: #fff; font: 14px sans-serif } iframe { border: 0; display: block }</style>
</head><body><p>A game:</p><iframe src="${gameUrl}" ${attributes}></iframe></body></html>`);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://localhost:${server.address().port}/`, close: () => { server.closeAllConnections(); server.close(); } });
    });
  });
}

// A name for this machine that is not localhost, as a LAN's is: a page
// served at it is no secure context. Chromium maps it to 127.0.0.1.
const LAN_HOST = "razgadka.lan";

// Debian's Chromium in headless mode, with a profile of its own (`profile`:
// a folder to keep it in, so a second launch sees what the first stored).
// Its sandbox refuses to start as root, and cannot start where the kernel
// gives no user namespaces (a container, a chroot): it then runs without
// one, and says so.
async function launch(profile) {
  const options = (userDataDir, noSandbox) => ({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // A browser that speaks Russian, as the game does unless asked otherwise.
    args: ["--window-size=1400,800", "--accept-lang=ru", `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1`]
      .concat(noSandbox ? ["--no-sandbox"] : []),
    userDataDir,
    // Not the page's service worker: attached to, a worker that the browser
    // starts again waits for the debugger, and with it every fetch of the
    // page and the next version's taking over.
    targetFilter: (target) => target.type() !== "service_worker",
  });
  const root = process.getuid && process.getuid() === 0;
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "razgadka-chromium-"));
  let browser;
  try {
    browser = await puppeteer.launch(options(dir, root));
  } catch (e) {
    if (root || !/sandbox/i.test(String(e.message || e))) throw e;
    console.log("NOTE: Chromium's sandbox cannot start here (no user namespaces?): it runs without one");
    browser = await puppeteer.launch(options(dir, true));
  }
  // A profile of its own goes with the browser: when it ends, or else when
  // this process ends (puppeteer has killed the browser by then).
  if (!profile) {
    profiles.add(dir);
    browser.process().once("exit", () => {
      fs.rmSync(dir, { recursive: true, force: true });
      profiles.delete(dir);
    });
  }
  return browser;
}
const profiles = new Set();
process.on("exit", () => profiles.forEach((dir) => fs.rmSync(dir, { recursive: true, force: true })));

// Each part of a test, `run(part, browser)`, in a browser of its own; only
// those named in RAZGADKA_WEB_ONLY (a comma between two) where it is set.
async function eachInABrowser(parts, run) {
  const only = process.env.RAZGADKA_WEB_ONLY ? process.env.RAZGADKA_WEB_ONLY.split(",") : null;
  for (const part of parts) {
    if (only && !only.includes(part.name)) continue;
    const browser = await launch();
    try {
      await run(part, browser);
    } finally {
      await browser.close();
    }
  }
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

// The canvas and the window of the page that `current()` gives, served to
// the Python readers as PPM images: { CANVAS, SCREEN, close() }.
async function screens(current) {
  const grabber = http.createServer(async (req, res) => {
    try {
      const body = await (req.url === "/screen.ppm" ? screenPpm : canvasPpm)(current());
      res.writeHead(200, { "Content-Type": "image/x-portable-pixmap" }).end(body);
    } catch (e) {
      res.writeHead(503).end(String(e));
    }
  });
  await new Promise((r) => grabber.listen(0, "127.0.0.1", r));
  const at = `http://127.0.0.1:${grabber.address().port}`;
  return { CANVAS: `${at}/canvas.ppm`, SCREEN: `${at}/screen.ppm`, close: () => grabber.close() };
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

module.exports = { serve, framing, launch, eachInABrowser, screens, canvasPpm, screenPpm, storedFile, LAN_HOST };
