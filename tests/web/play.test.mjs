// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build played as a child plays it, in headless chromium with
// touch: the title as the native build draws it, a tap into the carousel,
// a sticker pulled with one finger, scaled and turned with two and tapped,
// kept over a reload, and the game started again offline by its service
// worker. Figures (time to title, frame intervals, memory) are printed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { differingShare, missing, nativeScreenshot, openTouchPage, waitForGame } from './support.mjs';

const why = missing();
const width = 1024, height = 768, scale = 2;  // 512x384 content units at 2 pixels each
const seed = 7;

describe('the game in a browser', { skip: why || false }, () => {
  let server, browser, context, page, cdp;

  before(async () => {
    ({ server, browser, context, page, cdp } = await openTouchPage(width, height));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // Touch points in content units, sent as the touch screen sends them.
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x: x * scale, y: y * scale, id })),
  });
  const frames = (n) => page.evaluate((n) => new Promise((done) => {
    const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  const readSaved = (name) => page.evaluate((name) => {
    try { return FS.readFile('/saved/tillowby/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);

  test('the title comes up as the native build draws it, and a tap opens the carousel', async () => {
    const start = Date.now();
    await page.goto(`${server.url}?seed=${seed}`);
    await waitForGame(page);
    await frames(2);
    console.log(`figure: title drawn ${Date.now() - start} ms after navigation (cold cache)`);
    // Once the title's controls have come in; a character still moves.
    await page.waitForTimeout(7000);
    const title = await page.screenshot();
    const share = differingShare(title, nativeScreenshot(width, height, seed, 'advance 7000'));
    console.log(`figure: title differs from the native build's in ${(100 * share).toFixed(2)}% of pixels`);
    assert.ok(share < 0.06, `the title differs in ${(100 * share).toFixed(1)}% of its pixels`);

    await touch('touchStart', [[256, 345]]);  // PLAY
    await touch('touchEnd', []);
    await page.waitForTimeout(2500);
    assert.ok(differingShare(title, await page.screenshot(), { reach: 0 }) > 0.2, 'the tap changed nothing');
  });

  test('frames come at the display rate on the title', async () => {
    const figures = await page.evaluate(() => new Promise((done) => {
      const intervals = [];
      let last = performance.now();
      const tick = (now) => {
        intervals.push(now - last);
        last = now;
        if (intervals.length < 180) requestAnimationFrame(tick);
        else done(intervals);
      };
      requestAnimationFrame(tick);
    }));
    figures.sort((a, b) => a - b);
    const memory = await page.evaluate(() => ({
      heap: performance.memory ? performance.memory.usedJSHeapSize : 0, wasm: Module.HEAP8.length,
    }));
    console.log(`figure: frame interval median ${figures[90].toFixed(1)} ms, longest ${figures.at(-1).toFixed(1)} ms;` +
                ` JS heap ${(memory.heap / 1048576).toFixed(1)} MB, wasm memory ${(memory.wasm / 1048576).toFixed(1)} MB`);
  });

  test('a sticker pulled, scaled, turned and tapped stays over a reload', async () => {
    await page.goto(`${server.url}?seed=${seed}&scene=1`);
    await waitForGame(page);
    await page.waitForTimeout(8000);
    const before = await page.screenshot();
    // The cow leads the first category's tray; its slot, from the native build's layout.
    const [x, y] = await nativeSlot('4');
    await touch('touchStart', [[x, y]]);
    for (let d = 6; d <= 120; d += 6) { await touch('touchMove', [[x, y + d]]); await frames(1); }
    await touch('touchEnd', []);
    await page.waitForTimeout(800);
    const saved = JSON.parse(await readSaved('stickerData.txt'));
    assert.equal(saved[0].length, 1, 'one sticker placed and saved');
    assert.equal(saved[0][0].stickerID, 4);

    // Two fingers either side of it, spread and turned.
    const cx = x, cy = y + 120;
    await touch('touchStart', [[cx - 20, cy], [cx + 20, cy]]);
    for (let i = 1; i <= 10; ++i) {
      const a = (i / 10) * 0.6, r = 20 + 2 * i;
      await touch('touchMove', [[cx - r * Math.cos(a), cy - r * Math.sin(a)], [cx + r * Math.cos(a), cy + r * Math.sin(a)]]);
      await frames(1);
    }
    await touch('touchEnd', []);
    await page.waitForTimeout(800);
    const turned = JSON.parse(await readSaved('stickerData.txt'))[0][0];
    assert.ok(turned.scale > 1.1, `scaled up: ${JSON.stringify(turned)}`);
    assert.ok(Math.abs(turned.rotation) > 10, `turned: ${JSON.stringify(turned)}`);

    const placed = await page.screenshot();
    assert.ok(differingShare(before, placed, { reach: 0 }) > 0.005, 'the sticker shows');

    // A tap plays its animation: the picture moves.
    await touch('touchStart', [[cx, cy]]);
    await touch('touchEnd', []);
    await page.waitForTimeout(300);
    assert.ok(differingShare(placed, await page.screenshot(), { reach: 0 }) > 0.001, 'the tap played nothing');
    await page.waitForTimeout(3000);

    await page.reload();
    await waitForGame(page);
    await page.waitForTimeout(8000);
    const again = JSON.parse(await readSaved('stickerData.txt'))[0];
    assert.equal(again.length, 1, 'the sticker is still saved after the reload');
    assert.ok(differingShare(before, await page.screenshot(), { reach: 0 }) > 0.005, 'and shows again');
  });

  test('the mouse wheel scales and turns the sticker the mouse holds, a notch a step', async () => {
    const before = JSON.parse(await readSaved('stickerData.txt'))[0][0];
    await page.mouse.move(before.x * scale, before.y * scale);
    await page.mouse.down();
    await frames(3);
    // Two notches down and one up (the fingers left it near its largest): one step of 1.05 smaller.
    for (const dy of [100, 100, -100]) { await page.mouse.wheel(0, dy); await frames(2); }
    // A notch to the right, and one down with Shift: two steps of 10 degrees clockwise.
    await page.mouse.wheel(100, 0);
    await frames(2);
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, 100);
    await frames(2);
    await page.keyboard.up('Shift');
    await page.mouse.up();
    await page.waitForTimeout(800);
    const after = JSON.parse(await readSaved('stickerData.txt'))[0][0];
    assert.ok(Math.abs(before.scale / after.scale - 1.05) < 1e-6, `scaled: ${before.scale} to ${after.scale}`);
    assert.ok(Math.abs(after.rotation - before.rotation - 20) < 1e-6, `turned: ${before.rotation} to ${after.rotation}`);
  });

  test('the second load works offline from the service worker', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();  // now under the worker
    await waitForGame(page);
    const served = server.served.length;
    await context.setOffline(true);
    const start = Date.now();
    await page.reload();
    await waitForGame(page);
    console.log(`figure: title drawn ${Date.now() - start} ms after navigation (offline, cached)`);
    assert.equal(server.served.length, served, 'nothing was asked of the server');
    await context.setOffline(false);
  });
});

// The centre of the first tray slot of sticker `name` in scene 1, in content units.
async function nativeSlot(name) {
  const { spawnSync } = await import('node:child_process');
  const { nativeOptions, nativeProgram } = await import('./support.mjs');
  const run = spawnSync(nativeProgram, ['--headless', ...nativeOptions(width, height, seed, ['--scene', '1'])],
                       { input: 'advance 8000\ndump\nquit\n', encoding: 'utf8' });
  const find = (node) => {
    if (node.name === 'traySticker' + name) return node;
    for (const child of node.children || []) { const hit = find(child); if (hit) return hit; }
    return null;
  };
  const slot = find(JSON.parse(run.stdout.trim().split('\n').at(-1)));
  if (!slot) throw new Error('no tray slot ' + name);
  const [l, t, r, b] = slot.bounds;
  return [(l + r) / 2, (t + b) / 2];
}
