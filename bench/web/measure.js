// Figures of the page in headless Chromium, served gzip-compressed from
// 127.0.0.1: what it transfers, the time from navigation to the first frame
// on the canvas, and the CPU of the main menu (every Chromium process), at
// 4:3 and in square pixels.
//   node measure.js BUILD_WEB_DIR SECONDS
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, launch } = require("../../tests/web/page.js");

const BUILD = path.resolve(process.argv[2] || "build-web");
const SECONDS = Number(process.argv[3] || 10);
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

async function firstFrame(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  let at;
  while ((at = await page.evaluate(() => window.Module && Module.firstFrameAt)) === undefined) await sleep(5);
  await page.close();
  return at;
}

async function main() {
  const site = await serve(BUILD);
  const browser = await launch();

  await firstFrame(browser, site.url);  // the browser itself warmed up
  for (const k of Object.keys(site.sent)) delete site.sent[k];
  const times = [await firstFrame(browser, site.url)];
  const sent = { ...site.sent };
  while (times.length < 9) times.push(await firstFrame(browser, site.url));
  // A browser asks for the icon on its own; headless may not.
  if (!sent["icon-32.png"]) sent["icon-32.png"] = zlib.gzipSync(fs.readFileSync(path.join(BUILD, "icon-32.png")), { level: 9 }).length;
  const total = Object.values(sent).reduce((a, b) => a + b, 0);
  console.log("Transferred, gzip-compressed, for one load of the page:");
  for (const [name, n] of Object.entries(sent)) console.log(`  ${name.padEnd(16)} ${(n / 1024).toFixed(1).padStart(7)} KB`);
  console.log(`  ${"all".padEnd(16)} ${(total / 1024).toFixed(1).padStart(7)} KB`);
  times.sort((a, b) => a - b);
  console.log(`Navigation to the first frame on the canvas: ${times[4].toFixed(1)} ms (median of 9; ${times[0].toFixed(1)} to ${times[8].toFixed(1)})`);

  // The 4:3 picture and square pixels in turns, A B A B, in one browser.
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  const hz = 100;  // USER_HZ on Linux
  const cpu = { "": [], "?square-pixels": [] };
  for (let round = 0; round < 2; ++round)
    for (const query of Object.keys(cpu)) {
      await page.goto(site.url + query);
      await sleep(1000);
      const t0 = treeTicks(browser.process().pid);
      await sleep((SECONDS * 1000) / 2);
      const t1 = treeTicks(browser.process().pid);
      cpu[query].push((100 * (t1 - t0)) / hz / (SECONDS / 2));
    }
  const mean = (v) => (v.reduce((a, b) => a + b, 0) / v.length).toFixed(1);
  console.log(`Main menu at 30 fps in a 1400x800 window, CPU of a core, all Chromium processes (over ${SECONDS} s each):`);
  console.log(`  the 4:3 picture (1064x798, canvas 1280x1050): ${mean(cpu[""])} %`);
  console.log(`  ?square-pixels (scale 2, 1280x700):           ${mean(cpu["?square-pixels"])} %`);
  await browser.close();
  site.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
