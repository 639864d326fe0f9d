// SPDX-License-Identifier: GPL-2.0-or-later
// Figures of the browser build in headless chromium, printed, never judged:
// the .wasm's size raw and gzipped; the time from navigation to the title
// drawn with a cold cache and with everything cached; the frame intervals
// (median, frames over 50 ms, the longest) on the title, in a scene's
// opening, and in that scene after its opening with 20 placed stickers all
// tapped into their animations and particles; beside each, the game's own
// work a frame (its main-loop call, waits inside WebGL included), which tells
// the game's thread apart from the browser's GPU process; the peak
// JavaScript heap plus wasm memory. For the game's frames over a period it
// prints their parts (logic, drawing, present, pictures), and the page's
// tasks over 50 ms; in the tapped scene, how many screens of pixels its
// particles cover 2 s in. The machine's load is printed first: with
// SwiftShader the GPU process fills on the processor, and the intervals
// follow what else the machine runs.
// Run by `scripts/web.sh bench` (after a build).
import { readFileSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { centre, findNode, launch, localContext, missing, screenTree, serve, waitForGame, webDir } from './support.mjs';

const why = missing();
if (why) {
  console.log(`web benchmark skipped: ${why}`);
  process.exit(0);
}
const width = 1024, height = 768, scale = 2, stickers = 20;
const mb = (bytes) => (bytes / 1048576).toFixed(2) + ' MB';

console.log(`machine: ${cpus().length} processors, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
const wasm = join(webDir, 'tillowby.wasm');
// Its goal is in bytes (3,000,000), the rest in MB of 2^20 bytes.
console.log(`wasm: ${statSync(wasm).size} bytes (${mb(statSync(wasm).size)}) raw,` +
            ` ${mb(gzipSync(readFileSync(wasm), { level: 9 }).length)} gzipped;` +
            ` content pack ${mb(statSync(join(webDir, 'tillowby.data')).size)}`);

const server = await serve();
const browser = await launch(['--enable-precise-memory-info']);
try {
  const context = await localContext(browser, { viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  let peak = 0;
  const sampleMemory = async () => {
    const used = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0) +
                                           Module.HEAP8.length);
    peak = Math.max(peak, used);
  };
  const titleDrawn = async (url) => {
    const start = Date.now();
    await page.goto(url);
    await waitForGame(page, 60000);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return Date.now() - start;
  };
  // From now until stopWatching(): the animation frames' intervals and the game's
  // work in each of its frames (emscripten's main-loop hooks around it).
  const watchFrames = () => page.evaluate(() => {
    const watch = window.benchFrames = { intervals: [], work: [], parts: [], longTasks: [], on: true };
    let last = performance.now(), began = 0;
    // The page's own tasks over 50 ms (the game's frames among them, and
    // whatever else runs on its thread: collection, audio, storage).
    watch.observer = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) if (watch.on) watch.longTasks.push(task.duration);
    });
    watch.observer.observe({ type: 'longtask' });
    const tick = (now) => {
      if (!watch.on) return;
      watch.intervals.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => {
      if (!watch.on) return;
      const work = performance.now() - began;
      watch.work.push(work);
      // Where a long frame of the game's went.
      if (work > 1000 / 60) watch.parts.push({ workMs: +work.toFixed(1), ...JSON.parse(UTF8ToString(_tillowbyLastFrame())) });
    };
  });
  const stopWatching = () => page.evaluate(() => {
    const watch = window.benchFrames;
    watch.on = false;
    watch.observer.disconnect();
    return { intervals: watch.intervals, work: watch.work, parts: watch.parts, longTasks: watch.longTasks };
  });
  const sorted = (list) => [...list].sort((a, b) => a - b);
  const report = (what, { intervals, work, parts, longTasks }) => {
    const all = sorted(intervals), game = sorted(work);
    const median = (list) => (list.length ? list[list.length >> 1] : 0).toFixed(1);
    console.log(`${what}: median frame interval ${median(all)} ms, ${all.filter((v) => v > 50).length} of ${all.length}` +
      ` frames over 50 ms, longest ${(all.at(-1) || 0).toFixed(1)} ms; the game's work a frame: median` +
      ` ${median(game)} ms, ${game.filter((v) => v > 1000 / 60).length} of ${game.length} over 16.7 ms,` +
      ` longest ${(game.at(-1) || 0).toFixed(1)} ms; the page's tasks over 50 ms: ${longTasks.length}` +
      (longTasks.length ? ` (longest ${Math.max(...longTasks).toFixed(1)} ms)` : ''));
    // The long frames of the game's, by their parts (ms: logic steps, the
    // drawing, the driver's drawing, the present; pictures uploaded ahead,
    // waited for and decoded where first drawn).
    for (const p of parts.sort((a, b) => b.workMs - a.workMs).slice(0, 8))
      console.log(`  ${p.workMs} ms: logic ${p.logicMs} (${p.logicSteps} steps, longest ${p.longestStepMs}), draw` +
        ` ${p.drawMs}, driver ${p.rasteriseMs}, present ${p.presentMs}; pictures: uploads ${p.uploadMs},` +
        ` waited ${p.waitMs} (${p.waitedPictures}), decoded ${p.loadMs} (${p.loadedPictures})` +
        (p.drawn ? '' : ', not drawn'));
  };

  console.log(`time to title: ${await titleDrawn(`${server.url}?seed=7`)} ms cold`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1000);
  console.log(`time to title: ${await titleDrawn(`${server.url}?seed=7`)} ms cached`);

  await page.waitForTimeout(7000);  // the title's controls in
  await sampleMemory();
  await watchFrames();
  await page.waitForTimeout(5000);
  report('title', await stopWatching());
  await sampleMemory();

  // A layout of 20 stickers saved where the game reads it, then the scene.
  await page.evaluate((count) => {
    const slot = [];
    for (let i = 0; i < count; ++i)
      slot.push({ setID: 2, stickerID: 4 + (i % 3), x: 40 + (i % 5) * 100, y: 130 + Math.floor(i / 5) * 60,
                  rotation: 0, scale: 1, locked: false });
    FS.writeFile('/saved/tillowby/stickerData.txt', JSON.stringify([slot]));
    return new Promise((done) => FS.syncfs(false, done));
  }, stickers);
  await page.goto(`${server.url}?seed=7&scene=1`);
  await waitForGame(page, 60000);
  await watchFrames();
  await page.waitForTimeout(8000);  // the scene's opening
  report('scene, its opening (8 s)', await stopWatching());
  await sampleMemory();
  // After the opening: every placed sticker tapped, its animation and
  // particles, and 4 s more of them playing.
  await watchFrames();
  const placed = [];
  const collect = (node) => {
    if (/^sticker/.test(node.name) && node.type === "image" && node.visible) placed.push(node);
    for (const child of node.children || []) collect(child);
  };
  collect(await screenTree(page));
  const tapping = Date.now();
  for (const node of placed.slice(0, stickers)) {
    const [x, y] = centre(node);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x * scale, y: y * scale, id: 0 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  const tapped = Date.now() - tapping;
  await sampleMemory();
  await page.waitForTimeout(2000);
  // What the particles fill then: ended puffs stay until their burst's turn
  // to go (one a frame) and keep growing, nearly transparent.
  const particles = [];
  const collectParticles = (node) => {
    if (node.name === 'particle') particles.push(node);
    for (const child of node.children || []) collectParticles(child);
  };
  const tree = await screenTree(page);
  collectParticles(tree);
  const [screenW, screenH] = [width / scale, height / scale];
  const covered = (list) => list.reduce((sum, { bounds: [x0, y0, x1, y1] }) =>
    sum + Math.max(0, Math.min(x1, screenW) - Math.max(x0, 0)) * Math.max(0, Math.min(y1, screenH) - Math.max(y0, 0)), 0) /
    (screenW * screenH);
  await page.waitForTimeout(2000);
  report(`scene after its opening (${placed.length} stickers tapped over ${(tapped / 1000).toFixed(1)} s, then 4 s)`,
         await stopWatching());
  console.log(`  2 s into that: ${particles.length} particles covering ${covered(particles).toFixed(1)} screens of pixels,` +
              ` ${covered(particles.filter((p) => p.alpha < 0.035)).toFixed(1)} of them at an opacity under 0.035`);
  await sampleMemory();
  console.log(`peak memory: ${mb(peak)} (JavaScript heap plus wasm memory)`);
} finally {
  await browser.close();
  await server.close();
}
