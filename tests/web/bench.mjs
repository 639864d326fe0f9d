// SPDX-License-Identifier: GPL-2.0-or-later
// Figures of the browser build in headless chromium, printed, never judged:
// the .wasm's size raw and gzipped; the time from navigation to the title
// drawn with a cold cache and with everything cached; the frame intervals
// on the title and in a scene of 20 placed stickers, all tapped into their
// animations and particles (median, and frames over 50 ms after the
// scene's opening); the peak JavaScript heap plus wasm memory.
// Run by `scripts/web.sh bench` (after a build).
import { readFileSync, statSync } from 'node:fs';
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
  // Frame intervals over `ms` of animation frames, sorted.
  const intervals = (ms) => page.evaluate((ms) => new Promise((done) => {
    const out = [];
    let last = performance.now();
    const end = last + ms;
    const tick = (now) => {
      out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick); else done(out.sort((a, b) => a - b));
    };
    requestAnimationFrame(tick);
  }), ms);
  const report = (what, list) => console.log(`${what}: median frame interval ${list[list.length >> 1].toFixed(1)} ms,` +
    ` ${list.filter((v) => v > 50).length} of ${list.length} frames over 50 ms, longest ${list.at(-1).toFixed(1)} ms`);

  console.log(`time to title: ${await titleDrawn(`${server.url}?seed=7`)} ms cold`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1000);
  console.log(`time to title: ${await titleDrawn(`${server.url}?seed=7`)} ms cached`);

  await page.waitForTimeout(7000);  // the title's controls in
  await sampleMemory();
  report('title', await intervals(5000));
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
  const opened = Date.now();
  await page.goto(`${server.url}?seed=7&scene=1`);
  await waitForGame(page, 60000);
  const sceneFrames = intervals(12000);
  await page.waitForTimeout(8000);  // the scene's opening
  // Every placed sticker tapped: its animation and particles.
  const placed = [];
  const collect = (node) => {
    if (/^sticker/.test(node.name) && node.type === "image" && node.visible) placed.push(node);
    for (const child of node.children || []) collect(child);
  };
  collect(await screenTree(page));
  for (const node of placed.slice(0, stickers)) {
    const [x, y] = centre(node);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x * scale, y: y * scale, id: 0 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  await sampleMemory();
  const all = await sceneFrames;
  await sampleMemory();
  console.log(`scene: ${placed.length} stickers placed and tapped ${((Date.now() - opened) / 1000).toFixed(1)} s after its opening began`);
  report('scene (its opening included)', all);
  const settled = await intervals(4000);
  await sampleMemory();
  report('scene after its opening, stickers animating', settled);
  console.log(`peak memory: ${mb(peak)} (JavaScript heap plus wasm memory)`);
} finally {
  await browser.close();
  await server.close();
}
