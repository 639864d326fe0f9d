// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser tests share: a static server for build/web on 127.0.0.1,
// Debian's chromium through playwright-core, the native headless program's
// screenshots, and a picture comparison.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { PNG } from 'pngjs';

export const root = new URL('../..', import.meta.url).pathname;
export const webDir = join(root, 'build/web');
export const nativeProgram = process.env.TILLOWBY_BINARY || join(root, 'build/tillowby');
export const chromiumPath = process.env.TILLOWBY_CHROMIUM || '/usr/bin/chromium';

// Why the tests cannot run here, or null.
export function missing() {
  if (!existsSync(join(webDir, 'tillowby.wasm'))) return 'no web build (scripts/web.sh builds it)';
  if (!existsSync(chromiumPath)) return `no chromium at ${chromiumPath}`;
  return null;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves the folder on a free port of 127.0.0.1; counts what it served.
export async function serve(dir = webDir) {
  const served = [];
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
    served.push(path);
    if (!file.startsWith(dir) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, served, close: () => new Promise((r) => server.close(r)) };
}

export async function launch(extra = []) {
  const { chromium } = await import('playwright-core');
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--autoplay-policy=user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: [...args, ...extra] });
}

// A browser context that reaches 127.0.0.1 only: anything else (the
// promotion server the game asks at start) is refused before it leaves.
export async function localContext(browser, options) {
  const context = await browser.newContext(options);
  await context.route((url) => url.hostname !== '127.0.0.1', (route) => route.abort('addressunreachable'));
  return context;
}

// The built folder served, a browser, and one touch-screen page of the
// given size on a context that reaches 127.0.0.1 only, with its DevTools
// session for touches; close() ends them all.
export async function openTouchPage(width, height) {
  const server = await serve();
  const browser = await launch();
  const context = await localContext(browser, { viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  const cdp = await context.newCDPSession(page);
  const close = async () => {
    await browser.close();
    await server.close();
  };
  return { server, browser, context, page, cdp, close };
}

// Until the game has drawn frames of its own: its loading cover is gone.
export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => !document.getElementById('loading') && window.Module && Module.calledRun,
                             null, { timeout });
}

// The native program's options for a run like the page's; its promotion
// server is a closed port here, so it sends nothing beyond this machine.
export function nativeOptions(width, height, seed, extra = []) {
  return ['--screen', `${width}x${height}`, '--seed', String(seed), '--promo-server', 'https://127.0.0.1:9', ...extra];
}

// The native headless program's screenshot after `script` (driver commands).
export function nativeScreenshot(width, height, seed, script) {
  const dir = mkdtempSync(join(tmpdir(), 'tillowby-web-'));
  const file = join(dir, 'native.png');
  const run = spawnSync(nativeProgram, ['--headless', ...nativeOptions(width, height, seed)],
                        { input: `${script}\nscreenshot ${file}\nquit\n`, encoding: 'utf8' });
  if (run.status !== 0 || !existsSync(file)) throw new Error(`the native program failed: ${run.stderr}`);
  return readFileSync(file);
}

// The share of pixels of A with no pixel of B within `reach` pixels of its
// place whose colour is within `threshold` (of 255) in every channel. The
// reach forgives what real time moves a little (a drifting cloud, a bobbing
// sun) between the browser's frame and the native one; the pictures must be
// the same size.
export function differingShare(pngA, pngB, { threshold = 40, reach = 3 } = {}) {
  const a = PNG.sync.read(pngA), b = PNG.sync.read(pngB);
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const { width, height } = a;
  const near = (i, j) => Math.abs(a.data[i] - b.data[j]) <= threshold &&
    Math.abs(a.data[i + 1] - b.data[j + 1]) <= threshold && Math.abs(a.data[i + 2] - b.data[j + 2]) <= threshold;
  let differing = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      if (near(i, i)) continue;
      let found = false;
      for (let dy = -reach; dy <= reach && !found; ++dy) {
        const yy = y + dy;
        if (yy < 0 || yy >= height) continue;
        for (let dx = -reach; dx <= reach && !found; ++dx) {
          const xx = x + dx;
          if (xx >= 0 && xx < width && near(i, 4 * (yy * width + xx))) found = true;
        }
      }
      if (!found) ++differing;
    }
  }
  return differing / (width * height);
}

// The game's display tree, as the headless driver's "dump" gives it.
export function screenTree(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(_tillowbyScreenTree()) || 'null'));
}

export function findNode(node, name) {
  if (!node) return null;
  if (node.name === name) return node;
  for (const child of node.children || []) {
    const hit = findNode(child, name);
    if (hit) return hit;
  }
  return null;
}

// Until the node named `name` shows, and `settle` ms more (its screen's
// controls take touches once their tweens are done); returns it.
export async function waitForNode(page, name, { timeout = 20000, settle = 1200 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const node = findNode(await screenTree(page), name);
    if (node && node.visible && node.alpha >= 0.99) {
      await page.waitForTimeout(settle);
      return findNode(await screenTree(page), name);
    }
    if (Date.now() > end) throw new Error(`${name} did not show`);
    await page.waitForTimeout(100);
  }
}

export const centre = ({ bounds: [l, t, r, b] }) => [(l + r) / 2, (t + b) / 2];
