// SPDX-License-Identifier: GPL-2.0-or-later
// Why the game stops before it opens, said in the page's own dialog rather
// than only on the console: the game's own refusals (no content pack, an
// option it does not know) and the page's (its content pack not served, the
// game already open in another tab on the same saved play).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, localContext, missing, serve, waitForGame } from './support.mjs';

const why = missing();

describe('start-up failures in the browser', { skip: why || false }, () => {
  let server, browser;

  before(async () => {
    server = await serve();
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const cases = [
    { what: 'no content pack where the address points', address: '?resources=/nowhere',
      title: 'Tillowby cannot start', says: /content pack .* was not found in\s*\/nowhere/s },
    { what: 'an option the game does not know', address: '?bogus=1',
      title: 'Tillowby cannot start', says: /The page's address asks for this: .*bogus/s },
    { what: 'the content pack answered 404', address: '', refuse: /tillowby\.data$/,
      title: 'Tillowby could not be loaded', says: /did not arrive .*tillowby\.data.*reload the page/s },
  ];
  for (const { what, address, refuse, title, says } of cases) {
    test(what, async () => {
      // A context of its own: no service worker from another case answers.
      const context = await localContext(browser, { viewport: { width: 800, height: 600 } });
      try {
        if (refuse) await context.route(refuse, (route) => route.fulfill({ status: 404, body: '' }));
        const page = await context.newPage();
        await page.goto(server.url + address);
        await page.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: 30000 });
        assert.equal(await page.textContent('#dialog h2'), title);
        assert.match(await page.textContent('#dialog p'), says);
        await page.getByRole('button', { name: 'OK' }).click();
        assert.equal(await page.evaluate(() => document.getElementById('dialog').open), false);
      } finally {
        await context.close();
      }
    });
  }

  test('a second tab on the same saved play waits, says so, and starts once the first closes', async () => {
    const context = await localContext(browser, { viewport: { width: 800, height: 600 } });
    try {
      const first = await context.newPage();
      await first.goto(server.url);
      await waitForGame(first);
      const second = await context.newPage();
      await second.goto(server.url);
      await second.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: 30000 });
      assert.equal(await second.textContent('#dialog h2'), 'Tillowby is already running');
      assert.equal(await second.evaluate(() => Module.calledRun), undefined, 'the second did not start');
      await first.close();
      await waitForGame(second);
      // A reload is not a second tab: it starts without the notice.
      await second.getByRole('button', { name: 'OK' }).click();
      await second.reload();
      await waitForGame(second);
      await second.waitForTimeout(2000);
      assert.equal(await second.evaluate(() => document.getElementById('dialog')?.open ?? false), false);
    } finally {
      await context.close();
    }
  });
});
