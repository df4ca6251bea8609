// Figures of the page in headless Chromium, served gzip-compressed from
// 127.0.0.1, each beside the floor page (floor.html: a canvas of the same
// size and CSS, its first frame one 640x350 ImageData, then a 120x120 area
// changed every 33 ms) in the same run,
// taken in turn, A B A B: what a first visit transfers (the page, then the
// offline copy's own fetch of it); the time from navigation to the first
// frame on the canvas, online in a fresh profile, online again with the
// offline copy, and with the network gone; the CPU of the main menu (every
// Chromium process), at 4:3 and in square pixels. RAZGADKA_BEFORE, a site
// folder of another build (an earlier commit's build-web/site), has its
// first frames taken in the same turns, for a change's before and after.
//   node measure.js BUILD_WEB_DIR SECONDS
"use strict";

const fs = require("fs");
const path = require("path");
const { serve, launch } = require("../../tests/web/page.js");

const BUILD = path.resolve(process.argv[2] || "build-web");
const SECONDS = Number(process.argv[3] || 10);
const RUNS = 9;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// utime + stime of the process and all below it, in clock ticks.
function treeTicks(root) {
  const procs = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).map((pid) => {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      return { pid: Number(pid), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) };
    } catch {
      return null;
    }
  }).filter(Boolean);
  const inTree = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const p of procs) if (!inTree.has(p.pid) && inTree.has(p.ppid)) inTree.add(p.pid), (grew = true);
  }
  return procs.filter((p) => inTree.has(p.pid)).reduce((n, p) => n + p.ticks, 0);
}

// When the page's first frame came; the game says it in Module, the floor
// on window.
async function firstFrame(page, url) {
  await page.goto(url);
  let at;
  while ((at = await page.evaluate(() => (window.Module ? Module.firstFrameAt : window.firstFrameAt))) === undefined) await sleep(5);
  return at;
}

// Cold, warm and offline, each in a profile of its own (a browser context):
// the first visit, a second one with the offline copy, a third without the
// network. The floor has no offline copy: offline, it is not there at all.
async function visits(browser, site, url, withCopy) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  const out = { cold: await firstFrame(page, url) };
  if (withCopy) {
    while (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) await sleep(20);
    await sleep(200);
    out.warm = await firstFrame(page, url);
    site.state.offline = true;
    await page.setOfflineMode(true);
    out.offline = await firstFrame(page, url);
    await page.setOfflineMode(false);
    site.state.offline = false;
  } else {
    out.warm = await firstFrame(page, url);
  }
  await context.close();
  return out;
}

async function cpu(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  await page.goto(url);
  await sleep(1000);
  const t0 = treeTicks(browser.process().pid);
  await sleep(SECONDS * 1000);
  const t1 = treeTicks(browser.process().pid);
  await page.close();
  return (100 * (t1 - t0)) / 100 / SECONDS;  // USER_HZ is 100 on Linux
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (xs) => `${median(xs).toFixed(1)} ms (median of ${xs.length}; ${Math.min(...xs).toFixed(1)} to ${Math.max(...xs).toFixed(1)})`;

async function main() {
  const site = await serve(path.join(BUILD, "site"));
  const floor = await serve(__dirname);
  const floorUrl = `${floor.url}floor.html`;
  const browser = await launch();

  // The transfer of one first visit, the page's own requests apart from the
  // offline copy's (which a server's ETags mostly answer with 304).
  const context = await browser.createBrowserContext();
  const first = await context.newPage();
  await first.setViewport({ width: 1400, height: 800 });
  for (const k of Object.keys(site.sent)) delete site.sent[k];
  await firstFrame(first, site.url);
  const page = { ...site.sent };
  while (!(await first.evaluate(() => !!navigator.serviceWorker.controller))) await sleep(20);
  await sleep(500);
  const all = { ...site.sent };
  await context.close();
  const kb = (n) => (n / 1024).toFixed(1).padStart(7);
  console.log("Transferred, gzip-compressed, by a first visit:");
  for (const [name, n] of Object.entries(page)) console.log(`  ${name.padEnd(22)} ${kb(n)} KB`);
  const sum = (o) => Object.values(o).reduce((a, b) => a + b, 0);
  console.log(`  ${"the page".padEnd(22)} ${kb(sum(page))} KB`);
  console.log(`  ${"with its offline copy".padEnd(22)} ${kb(sum(all))} KB (the copy's own fetches: ${kb(sum(all) - sum(page)).trim()} KB)`);

  const game = { cold: [], warm: [], offline: [] }, bare = { cold: [], warm: [] };
  const before = process.env.RAZGADKA_BEFORE ? await serve(path.resolve(process.env.RAZGADKA_BEFORE)) : null;
  const earlier = { cold: [], warm: [], offline: [] };
  await visits(browser, site, site.url, true);  // the browser itself warmed up
  await visits(browser, floor, floorUrl, false);
  for (let i = 0; i < RUNS; ++i) {
    const g = await visits(browser, site, site.url, true), f = await visits(browser, floor, floorUrl, false);
    for (const k of Object.keys(game)) game[k].push(g[k]);
    for (const k of Object.keys(bare)) bare[k].push(f[k]);
    if (!before) continue;
    const b = await visits(browser, before, before.url, true);
    for (const k of Object.keys(earlier)) earlier[k].push(b[k]);
  }
  console.log("Navigation to the first frame on the canvas:");
  console.log(`  floor, online cold:          ${ms(bare.cold)}`);
  console.log(`  floor, online again:         ${ms(bare.warm)}`);
  console.log(`  the page, online cold:       ${ms(game.cold)}: ${(median(game.cold) / median(bare.cold)).toFixed(2)}x the floor's`);
  console.log(`  the page, with its copy:     ${ms(game.warm)}: ${(median(game.warm) / median(bare.warm)).toFixed(2)}x the floor's`);
  console.log(`  the page, offline:           ${ms(game.offline)}: ${(median(game.offline) / median(bare.warm)).toFixed(2)}x the floor's online`);
  if (before) {
    console.log(`  before, online cold:         ${ms(earlier.cold)}: ${(median(earlier.cold) / median(bare.cold)).toFixed(2)}x the floor's`);
    console.log(`  before, with its copy:       ${ms(earlier.warm)}: ${(median(earlier.warm) / median(bare.warm)).toFixed(2)}x the floor's`);
    console.log(`  before, offline:             ${ms(earlier.offline)}: ${(median(earlier.offline) / median(bare.warm)).toFixed(2)}x the floor's online`);
    before.close();
  }

  // The 4:3 picture, square pixels and the floor in turns, in one browser.
  const load = { "": [], "?square-pixels": [], floor: [] };
  for (let i = 0; i < 2; ++i)
    for (const what of Object.keys(load)) load[what].push(await cpu(browser, what === "floor" ? floorUrl : site.url + what));
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  const against = (what) => `${mean(load[what]).toFixed(1)} %: ${(mean(load[what]) / mean(load.floor)).toFixed(2)}x the floor's`;
  console.log(`Main menu at 30 fps in a 1400x800 window, CPU of a core, all Chromium processes (${SECONDS} s each, in turns):`);
  console.log(`  the floor:                                    ${mean(load.floor).toFixed(1)} %`);
  console.log(`  the 4:3 picture (1064x798, canvas 1280x1050): ${against("")}`);
  console.log(`  ?square-pixels (scale 2, 1280x700):           ${against("?square-pixels")}`);
  await browser.close();
  site.close();
  floor.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
