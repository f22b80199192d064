// Headless chromium, the engine under WebView2, with a profile of its own
// that is removed when it closes, and a page of 800 × 550 as the program's
// window opens.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const flags = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];

// {context, page, close()}; `prepare(context)` sets routes and init scripts
// before the page is taken.
export async function openChromium(prepare) {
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
