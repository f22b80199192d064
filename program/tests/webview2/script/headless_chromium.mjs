// Headless chromium, the engine under WebView2, with a profile of its own
// that is removed when it closes, and a page of 800 × 550 as the program's
// window opens.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, beforeEach } from 'node:test';
import { chromium } from 'playwright-core';

const flags = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];

// {context, page, close()}; `prepare(context)` sets routes and init scripts
// before the page is taken.
async function openChromium(prepare) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vsi-chromium-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    args: flags,
    headless: true,
    viewport: { width: 800, height: 550 },
  });
  await prepare(context);
  const page = context.pages()[0] || await context.newPage();
  return {
    context,
    page,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One chromium for the tests of the calling file: opened before them with
// `prepare`, closed after them; before each test the page loads `url`
// afresh, `ready(page)` takes the page and waits for what the tests start
// from, and a script error meanwhile fails the test.
export function chromiumForTests(prepare, url, ready) {
  const held = {};
  before(async () => {
    held.chromium = await openChromium(prepare);
  });
  after(async () => {
    await held.chromium?.close();
  });
  beforeEach(async () => {
    const errors = [];
    const { page } = held.chromium;
    page.removeAllListeners('pageerror');
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url);
    await ready(page);
    assert.deepEqual(errors, [], 'the page ran without a script error');
  });
}
