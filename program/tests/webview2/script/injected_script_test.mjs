// The shell's injected script as the Windows program hands it to WebView2,
// run in headless chromium over a window.chrome.webview of the test's own:
// what the script posts for each facility, and what it makes of the answers.
//
//   node injected_script_test.mjs <file with the injected script>
//
// The script file is what the stand-in engine recorded from the program's
// AddScriptToExecuteOnDocumentCreated call, so this is the script the
// program really injects.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { chromiumForTests } from './headless_chromium.mjs';
import { callOf, answerTo } from './webview2_transport.mjs';

const scriptFile = process.argv[2];
if (!scriptFile) {
  console.error('usage: node injected_script_test.mjs <injected script file>');
  process.exit(2);
}
const injected = fs.readFileSync(scriptFile, 'utf8');
const keyLine = /^\s*const key = ("(?:[^"\\]|\\.)*");$/m.exec(injected);
const key = keyLine ? JSON.parse(keyLine[1]) : undefined;

const ORIGIN = 'https://vsi.localhost';
const PAGE = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>script check</title>
<style>
  body { margin: 0; }
  #bar { height: 40px; width: 400px; background: #333; }
  #bar-child { display: inline-block; width: 100px; height: 40px; background: #666; }
  #plain { height: 40px; width: 400px; background: #999; }
</style></head>
<body>
<div id="bar" data-vsi-drag-region><span id="bar-child">title</span></div>
<div id="plain">not a drag region</div>
</body></html>`;

// WebView2's page side, as far as the script may use it: postMessage turns
// the value into JSON (the host reads it back with get_WebMessageAsJson, or
// TryGetWebMessageAsString for a string), and the host's answers arrive as
// "message" events whose data is the posted JSON value.
const FAKE_WEBVIEW = `(() => {
  const webview = new EventTarget();
  const posted = [];
  webview.postMessage = (value) => {
    posted.push({ type: typeof value, json: JSON.stringify(value) });
  };
  window.chrome = window.chrome || {};
  Object.defineProperty(window.chrome, 'webview', { value: webview, configurable: true });
  window.__webviewTest = {
    posted,
    answer: (data) => webview.dispatchEvent(new MessageEvent('message', { data })),
  };
})();`;

let page;
chromiumForTests(async (context) => {
  await context.route(`${ORIGIN}/**`, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: PAGE }));
  await context.addInitScript(FAKE_WEBVIEW);
  await context.addInitScript(injected);
}, `${ORIGIN}/index.html`, async (loaded) => { page = loaded; });

// The messages the page has posted so far, each read as the host reads it.
async function posted() {
  return (await page.evaluate(() => window.__webviewTest.posted)).map(callOf);
}

async function waitForPosts(count) {
  await page.waitForFunction((n) => window.__webviewTest.posted.length >= n, count, { timeout: 5000 });
  return posted();
}

// Starts `expression` (a promise) in the page and keeps its outcome.
async function start(name, expression) {
  await page.evaluate(([name, expression]) => {
    window.outcomes = window.outcomes || {};
    // eslint-disable-next-line no-eval
    Promise.resolve((0, eval)(expression)).then(
      (value) => { window.outcomes[name] = { resolved: value }; },
      (error) => { window.outcomes[name] = { rejected: error, type: typeof error }; });
  }, [name, expression]);
}

async function outcome(name) {
  await page.waitForFunction((n) => window.outcomes && n in window.outcomes, name, { timeout: 5000 });
  return page.evaluate((n) => window.outcomes[n], name);
}

async function answer(call, envelope) {
  await page.evaluate((data) => window.__webviewTest.answer(data), answerTo(call, JSON.stringify(envelope)));
}

test('the script holds a call key', () => {
  assert.equal(typeof key, 'string', 'a line `const key = "...";` in the injected script');
  assert.ok(key.length >= 16, `a key that cannot be guessed: ${key}`);
});

describe('invoke', () => {
  test('resolves with the command\'s value and rejects with its failure text', async () => {
    await start('exists', "window.__vsiShell.invoke('check_exe_exists', { path: 'C:\\\\Games\\\\Game.exe' })");
    await start('install', "window.__vsiShell.invoke('install_mod', { originalExe: 'C:\\\\Games\\\\Game.exe' })");
    const [exists, install] = await waitForPosts(2);
    assert.deepEqual(exists.message, { key, kind: 'command', name: 'check_exe_exists', args: { path: 'C:\\Games\\Game.exe' } });
    assert.deepEqual(install.message, { key, kind: 'command', name: 'install_mod', args: { originalExe: 'C:\\Games\\Game.exe' } });
    assert.notEqual(exists.id, install.id, 'each call has its own id');

    // Answered in the other order: each call gets its own answer.
    const failure = 'فشل التثبيت: <b>x</b>';
    await answer(install, { ok: false, error: failure });
    await answer(exists, { ok: true, value: true });
    assert.deepEqual(await outcome('install'), { rejected: failure, type: 'string' });
    assert.deepEqual(await outcome('exists'), { resolved: true });
  });

  test('an answer to another id, or of another form, settles nothing', async () => {
    await start('pending', "window.__vsiShell.invoke('check_exe_exists', { path: 'x' })");
    const [call] = await waitForPosts(1);
    const stray = [{ ...answerTo(call, JSON.stringify({ ok: true, value: 'stray' })), id: 'not-' + call.id }, null, 'text', 42, {}];
    for (const data of stray) await page.evaluate((d) => window.__webviewTest.answer(d), data);
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => 'pending' in (window.outcomes || {})), false);
    await answer(call, { ok: true, value: false });
    assert.deepEqual(await outcome('pending'), { resolved: false });
  });

  test('a call is answered once: a second answer to the same id changes nothing', async () => {
    await start('once', "window.__vsiShell.invoke('install_mod', { originalExe: 'x' }).then((v) => { window.settled = (window.settled || 0) + 1; return v; })");
    const [call] = await waitForPosts(1);
    await answer(call, { ok: true, value: 'first' });
    await answer(call, { ok: true, value: 'second' });
    assert.deepEqual(await outcome('once'), { resolved: 'first' });
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => window.settled), 1);
  });

  test('arguments that JSON cannot carry reject without posting', async () => {
    await start('cyclic', "(() => { const a = {}; a.self = a; return window.__vsiShell.invoke('install_mod', a); })()");
    assert.equal((await outcome('cyclic')).type, 'string');
    assert.deepEqual(await posted(), []);
  });
});

test('the window and dialog facilities post their calls, each with the key', async () => {
  const filters = { filters: [{ name: 'Game', extensions: ['exe'] }], multiple: false };
  const calls = [
    ['window.isMaximized()', 'window.isMaximized', {}],
    ['window.minimize()', 'window.minimize', {}],
    ['window.maximize()', 'window.maximize', {}],
    ['window.unmaximize()', 'window.unmaximize', {}],
    ['window.close()', 'window.close', {}],
    [`dialog.open(${JSON.stringify(filters)})`, 'dialog.open', filters],
    ["openUrl('https://example.com/a?b=c')", 'openUrl', { url: 'https://example.com/a?b=c' }],
  ];
  for (const [expression] of calls) await start(expression, `window.__vsiShell.${expression}`);
  const messages = await waitForPosts(calls.length);
  assert.deepEqual(messages.map((call) => call.message),
                   calls.map(([, name, args]) => ({ key, kind: 'shell', name, args })));
  assert.equal(new Set(messages.map((call) => call.id)).size, calls.length, 'every call has its own id');

  // The answers come back through the same channel.
  await answer(messages[0], { ok: true, value: false });
  assert.deepEqual(await outcome(calls[0][0]), { resolved: false });
  await answer(messages[5], { ok: true, value: null });
  assert.deepEqual(await outcome(calls[5][0]), { resolved: null });
  await answer(messages[5 + 1], { ok: false, error: 'only http and https addresses are opened' });
  assert.deepEqual(await outcome(calls[6][0]), { rejected: 'only http and https addresses are opened', type: 'string' });
});

describe('drag regions', () => {
  const shellCalls = async () => (await posted()).map((call) => call.message);

  test('a left press on a drag region posts the move, a double click the maximise toggle', async () => {
    await page.mouse.move(300, 20);
    await page.mouse.down();
    await page.mouse.up();
    let messages = await waitForPosts(1);
    assert.deepEqual(messages.map((call) => call.message), [{ key, kind: 'shell', name: 'window.startDragging', args: {} }]);

    await page.mouse.dblclick(300, 20);
    messages = await waitForPosts(3);
    assert.deepEqual(messages.slice(1).map((call) => call.message.name), ['window.startDragging', 'window.toggleMaximize']);
    assert.ok(messages.every((call) => call.message.key === key));
  });

  test('no move from another button, from an element without the attribute, or outside', async () => {
    await page.mouse.click(300, 20, { button: 'right' });
    await page.mouse.click(300, 20, { button: 'middle' });
    await page.mouse.click(50, 20);  // the title inside the bar: it has no attribute of its own
    await page.mouse.click(300, 60);  // below the bar
    await page.waitForTimeout(200);
    assert.deepEqual(await shellCalls(), []);
  });
});

test('a file dropped on the page is refused and posts nothing', async () => {
  const refused = await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(['MZ'], 'Game.exe'));
    const outcome = {};
    for (const type of ['dragover', 'drop']) {
      const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer });
      document.getElementById('plain').dispatchEvent(event);
      outcome[type] = event.defaultPrevented;
    }
    return outcome;
  });
  assert.deepEqual(refused, { dragover: true, drop: true });
  assert.deepEqual(await posted(), []);
});
