// The installer page in headless chromium, the engine under WebView2: the
// path field shows every path of path_field_probe.js's table left to right
// with its file name in view, install_mod gets the path itself, and the
// keyboard's focus shows on screen at every Tab stop but not after a click.
// The page's shell facilities are the test's own, answering at once.
//
//   node page_in_chromium_test.mjs <page folder (src)> <path_field_probe.js>
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { chromiumForTests } from './headless_chromium.mjs';

const [pageFolder, probeFile] = process.argv.slice(2);
if (!pageFolder || !probeFile) {
  console.error('usage: node page_in_chromium_test.mjs <page folder> <path_field_probe.js>');
  process.exit(2);
}
const probe = fs.readFileSync(probeFile, 'utf8');

const ORIGIN = 'https://vsi.localhost';
const FOUND = 'عُثر على مسار اللعبة!';

// The shell's global object as the page uses it; every call is kept.
const FAKE_SHELL = `(() => {
  const calls = [];
  const call = (name, args, value) => { calls.push({ name, args }); return Promise.resolve(value); };
  window.__shellCalls = calls;
  window.__vsiShell = {
    invoke: (name, args) => call(name, args, name === 'check_exe_exists' ? true : 'تم تثبيت التعريب بنجاح!'),
    window: {
      isMaximized: () => call('window.isMaximized', {}, false),
      minimize: () => call('window.minimize', {}),
      maximize: () => call('window.maximize', {}),
      unmaximize: () => call('window.unmaximize', {}),
      close: () => call('window.close', {}),
    },
    dialog: { open: (options) => call('dialog.open', options, null) },
    openUrl: (url) => call('openUrl', { url }),
  };
})();`;

let page;
chromiumForTests(async (context) => {
  // The page's files from the source folder; nothing from anywhere else
  // (the web fonts' service: the page shows its fallback font).
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== ORIGIN) return route.abort();
    const file = path.join(pageFolder, url.pathname === '/' ? 'index.html' : url.pathname);
    if (!fs.existsSync(file)) return route.fulfill({ status: 404, body: '' });
    const contentType = { '.html': 'text/html; charset=utf-8', '.jpg': 'image/jpeg', '.png': 'image/png' };
    return route.fulfill({ status: 200, contentType: contentType[path.extname(file)], body: fs.readFileSync(file) });
  });
  await context.addInitScript(FAKE_SHELL);
  await context.addInitScript(probe);
}, `${ORIGIN}/index.html`, async (loaded) => {
  page = loaded;
  await page.waitForFunction((text) => document.getElementById('status').textContent === text, FOUND);
  // The pictures show through the cards' blur: compared pictures are taken once they are drawn.
  await page.evaluate(() => Promise.all(Array.from(document.images).map((image) => image.decode())));
  await page.mouse.move(20, 520);
  await settle();
});

// Runs every transition and animation to its end, then waits for a frame.
const settle = () => page.evaluate(() => {
  document.getAnimations().forEach((animation) => animation.finish());
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
});

const calls = (name) => page.evaluate((n) => window.__shellCalls.filter((call) => call.name === n), name);

// What the screen shows around the control `id`, with room for a focus ring.
async function shotAround(id) {
  const r = await page.evaluate((i) => document.getElementById(i).getBoundingClientRect().toJSON(), id);
  const x = Math.max(0, r.left - 6), y = Math.max(0, r.top - 6);
  const clip = { x, y, width: Math.min(800, r.right + 6) - x, height: Math.min(550, r.bottom + 6) - y };
  return page.screenshot({ clip });
}

// The share of the pixels of two pictures of the same size whose
// brightness differs by more than a tenth of the range, as the WebKitGTK
// page tests measure it; the page's own canvas decodes the pictures.
function changedShare(a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (png) => {
      const picture = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
      const canvas = new OffscreenCanvas(picture.width, picture.height);
      const context = canvas.getContext('2d');
      context.drawImage(picture, 0, 0);
      return context.getImageData(0, 0, picture.width, picture.height).data;
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    const light = (p, i) => 0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2];
    let changed = 0;
    for (let i = 0; i < x.length; i += 4) if (Math.abs(light(x, i) - light(y, i)) > 24) ++changed;
    return changed / (x.length / 4);
  }, [a.toString('base64'), b.toString('base64')]);
}

const focused = () => page.evaluate(() => ({
  id: document.activeElement?.id, visible: document.activeElement?.matches(':focus-visible') ?? false,
}));

test('every path of the table shows its names left to right and its file name inside the field', async () => {
  const entries = await page.evaluate(() => window.__pathFieldProbe.PATHS);
  const faults = {};
  for (const entry of entries) {
    await page.evaluate((p) => { checkPath(p); }, entry.path);
    await settle();
    faults[entry.what] = await page.evaluate((e) => window.__pathFieldProbe.check(e), entry);
  }
  assert.deepEqual(faults, Object.fromEntries(entries.map((entry) => [entry.what, []])));
});

test('install_mod gets the shown path as it was given', async () => {
  const entries = await page.evaluate(() => window.__pathFieldProbe.PATHS);
  const chosen = entries.find((entry) => entry.what === 'backslashes, Arabic names and digits').path;
  await page.evaluate((p) => { checkPath(p); }, chosen);
  await settle();
  await page.click('#btn-install');
  await page.waitForFunction(() => window.__shellCalls.some((call) => call.name === 'install_mod'));
  assert.deepEqual((await calls('install_mod')).map((call) => call.args), [{ originalExe: chosen }]);
});

test('each Tab stop shows the focus where the control is; Enter acts on the control that shows it', async () => {
  const stops = ['btn-minimize', 'btn-maximize', 'btn-close', 'exe-path', 'btn-browse', 'btn-install'];
  for (const id of stops) {
    const before = await shotAround(id);
    await page.keyboard.press('Tab');
    assert.deepEqual(await focused(), { id, visible: true }, `the Tab stop on ${id}`);
    await settle();
    const share = await changedShare(before, await shotAround(id));
    assert.ok(share >= 0.02, `${id} focused from the keyboard: ${(share * 100).toFixed(1)} % of the screen there changed`);
  }
  await page.keyboard.press('Shift+Tab');
  assert.deepEqual(await focused(), { id: 'btn-browse', visible: true }, 'shift+Tab back');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.__shellCalls.some((call) => call.name === 'dialog.open'));
  assert.deepEqual(await calls('window.close'), [], 'the window was closed');
});

test('a click focuses without a ring: the clicked button looks as before', async () => {
  const before = await shotAround('btn-browse');
  await page.click('#btn-browse');
  await page.waitForFunction(() => window.__shellCalls.some((call) => call.name === 'dialog.open'));
  await page.mouse.move(20, 520);
  await settle();
  assert.equal((await focused()).visible, false, 'the clicked browse button is :focus-visible');
  const share = await changedShare(before, await shotAround('btn-browse'));
  assert.ok(share < 0.01, `the browse button looks different after a click (${(share * 100).toFixed(1)} % changed)`);

  await page.click('#exe-path');
  assert.deepEqual(await focused(), { id: 'exe-path', visible: false }, 'the clicked path field');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('exe-path')).outlineStyle), 'none');
});
