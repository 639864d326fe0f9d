// SPDX-License-Identifier: GPL-2.0-or-later
// The grown-ups' way in the browser: the parental gate opened with the
// mouse and passed with the keyboard, the options panel behind it, its
// outside link in a new tab only then (and never answered, as nothing
// beyond 127.0.0.1 is), the game's alerts in the page's own dialog, and
// Save pictures handing its pictures over as downloads.
// It plays a store build: the desktop build has no outside link at all.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { centre, findNode, missing, openTouchPage, screenTree, serve, waitForGame, waitForNode }
  from './support.mjs';

const why = missing();
const width = 1024, height = 768, scale = 2;
const digitWords = ['ZERO', 'ONE', 'TWO', 'THREE', 'FOUR', 'FIVE', 'SIX', 'SEVEN', 'EIGHT', 'NINE'];

describe('grown-ups in the browser', { skip: why || false }, () => {
  let server, browser, context, page, cdp;
  const reached = [];  // every request that was answered

  before(async () => {
    ({ server, browser, context, page, cdp } = await openTouchPage(width, height));
    context.on('requestfinished', (request) => reached.push(request.url()));
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const tap = async ([x, y]) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x * scale, y: y * scale, id: 0 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const click = ([x, y]) => page.mouse.click(x * scale, y * scale);
  const dialogText = () => page.evaluate(() => {
    const box = document.getElementById('dialog');
    return box && box.open ? box.textContent : null;
  });
  // The options panel behind the gate, opened with the mouse, the digits typed.
  const passGate = async () => {
    await click(centre(await waitForNode(page, 'openParentsMenu')));
    const challenge = (await waitForNode(page, 'gateNumberWords')).text.split(' ').map((w) => digitWords.indexOf(w));
    await page.waitForTimeout(500);
    for (const digit of challenge) await page.keyboard.press(String(digit));
    await waitForNode(page, 'savePicture');
  };

  test('the gate opens to the mouse, a touch outside closes it, typed digits pass it', async () => {
    await page.goto(`${server.url}?seed=3&store=Google%20Play`);
    await waitForGame(page);
    await click(centre(await waitForNode(page, 'openParentsMenu')));
    const words = await waitForNode(page, 'gateNumberWords');
    assert.match(words.text, /^[A-Z]+ [A-Z]+ [A-Z]+$/);
    await page.waitForTimeout(600);  // sooner, a tap outside is taken for a double click's second
    await tap([256, 20]);  // the blocker, above the panel
    await page.waitForTimeout(3000);
    assert.ok(!findNode(await screenTree(page), 'gateNumberWords').visible, 'the gate closed');
    assert.equal(context.pages().length, 1);

    await passGate();
    await page.waitForTimeout(800);
    await page.screenshot({ path: '/tmp/tillowby-web-options.png' });
  });

  test('the privacy link opens in a new tab behind the gate, and nothing beyond 127.0.0.1 answers', async () => {
    const opened = context.waitForEvent('page');
    const navigated = context.waitForEvent('request', (request) => request.isNavigationRequest() &&
                                                                  new URL(request.url()).hostname !== '127.0.0.1');
    await tap(centre(await waitForNode(page, 'privacyPolicy')));
    const tab = await opened;
    const address = new URL((await navigated).url());
    assert.equal(address.protocol, 'https:');
    assert.notEqual(address.hostname, '127.0.0.1');
    await tab.close();
    assert.deepEqual(reached.filter((url) => new URL(url).hostname !== '127.0.0.1'), []);
  });

  test("Save pictures answers in the page's dialog, which keeps keys from the game", async () => {
    await tap(centre(await waitForNode(page, 'savePicture')));
    await page.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: 5000 });
    assert.match(await dialogText(), /Pictures not saved.*nothing to save/s);
    await page.screenshot({ path: '/tmp/tillowby-web-dialog.png' });
    // Escape closes the dialog unanswered and goes no further: the panel stays.
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    assert.equal(await dialogText(), null);
    assert.ok(findNode(await screenTree(page), 'savePicture').visible, 'the key went past the dialog');
    // Again, answered with its button by the mouse.
    await click(centre(await waitForNode(page, 'savePicture')));
    await page.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: 5000 });
    await page.getByRole('button', { name: 'OK' }).click();
    assert.equal(await dialogText(), null);
  });

  test('Save pictures, behind the gate, hands each scene with stickers over as a PNG download', async () => {
    // A saved layout of two stickers in scene 1, then the game started again to read it.
    await page.evaluate(() => {
      const slot = [4, 5].map((id, i) => ({ setID: 2, stickerID: id, x: 150 + 150 * i, y: 200, rotation: 0, scale: 1,
                                             locked: false }));
      FS.writeFile('/saved/tillowby/stickerData.txt', JSON.stringify([slot]));
      return new Promise((done) => FS.syncfs(false, done));
    });
    await page.reload();
    await waitForGame(page);
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    await passGate();
    await tap(centre(await waitForNode(page, 'savePicture')));
    await page.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: 10000 });
    assert.match(await dialogText(), /Pictures saved.*1 picture saved as downloads\./s);
    assert.equal(downloads.length, 1);
    assert.match(downloads[0].suggestedFilename(), /\.png$/);
    const png = readFileSync(await downloads[0].path());
    await downloads[0].saveAs('/tmp/tillowby-web-picture.png');
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG signature');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [width, height], 'the screen\'s size');
    assert.ok(png.length > 20000, `a whole scene drawn: ${png.length} bytes`);
    // The page's memory keeps no copy.
    assert.deepEqual(await page.evaluate(() => FS.readdir('/home/web_user/Pictures/Tillowby')), ['.', '..']);
    await page.getByRole('button', { name: 'OK' }).click();
  });
});
