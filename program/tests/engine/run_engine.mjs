// Serves the site folder on 127.0.0.1, runs the Godot web engine in headless
// chromium once per run folder and checks the probe's verdict: a run passes
// only with the probe's PASS line and its exit code together (the engine
// also ends with code 0 when it refuses a package).
//
//   node run_engine.mjs <site folder> <profile parent folder> <run>[:fail]...
//
// A run marked ":fail" is a control that must not pass (a tampered package):
// it shows that the probe can tell a wrong package from a right one.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const PASS_CODE = 73;
const RUN_TIMEOUT_MS = 30_000;
const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

const [site, profileParent, ...specs] = process.argv.slice(2);
if (!site || !profileParent || specs.length === 0) {
  console.error('usage: node run_engine.mjs <site folder> <profile parent folder> <run>[:fail]...');
  process.exit(2);
}

function serve(root) {
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(wanted));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = CONTENT_TYPES[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' }).end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function runOnce(context, origin, run) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('page error: ' + error.message));
  const started = Date.now();
  let verdict;
  try {
    await page.goto(`${origin}/run.html?run=${encodeURIComponent(run)}`);
    verdict = await Promise.race([
      page.evaluate(() => window.probeEnded),
      new Promise((resolve) => setTimeout(() => resolve({ error: 'timed out' }), RUN_TIMEOUT_MS)),
    ]);
  } catch (error) {
    verdict = { error: String(error) };
  }
  await page.close();
  const passed = verdict.exit === PASS_CODE && lines.some((line) => line.startsWith('VSI_PROBE_PASS'));
  return { run, passed, verdict, lines, seconds: (Date.now() - started) / 1000 };
}

const server = await serve(path.resolve(site));
const origin = `http://127.0.0.1:${server.address().port}`;
fs.mkdirSync(profileParent, { recursive: true });
const profile = fs.mkdtempSync(path.join(profileParent, 'chromium-profile-'));
let failed = 0;
try {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  for (const spec of specs) {
    const [run, expectation] = spec.split(':');
    const mustFail = expectation === 'fail';
    const result = await runOnce(context, origin, run);
    const asExpected = result.passed !== mustFail;
    const outcome = result.passed ? 'passed' : 'failed';
    console.log(`engine: ${asExpected ? 'ok  ' : 'BAD '} ${run} ${outcome}${mustFail ? ' (a control that must fail)' : ''}`
      + ` in ${result.seconds.toFixed(1)} s, ${JSON.stringify(result.verdict)}`);
    const shown = asExpected ? result.lines.filter((line) => line.startsWith('VSI_PROBE')) : result.lines;
    for (const line of shown) {
      console.log(`    ${line}`);
    }
    if (!asExpected) failed += 1;
  }
  await context.close();
} finally {
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`engine: ${specs.length - failed} of ${specs.length} runs as expected`);
process.exit(failed === 0 ? 0 : 1);
