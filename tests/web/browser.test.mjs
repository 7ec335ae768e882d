// The browser build (build/web) played in Debian's chromium, headless, through puppeteer-core:
// the page is served from 127.0.0.1 and the game's trace lines arrive on the console.
//   node --test tests/web/   after tools/web/build, with NIMBOLARK_WEB_TEST naming the folder
//                            that holds node_modules (npm ci of this folder) and gets the pictures
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from '../../tools/web/serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = join(root, 'build', 'web');
const pictures = process.env.NIMBOLARK_WEB_TEST ?? join(root, 'build', 'web-test');
const puppeteer = createRequire(join(pictures, 'package.json'))('puppeteer-core');
const view = { width: 854, height: 480, hasTouch: true };
let server, browser, base;

before(async () => {
  mkdirSync(pictures, { recursive: true });
  server = await serve(build, 0, {
    '/replays/map1.replay': join(root, 'tests', 'levels', 'replays', 'map1.replay'),
  });
  base = `http://127.0.0.1:${server.address().port}/`;
  const asRoot = process.getuid?.() === 0; // Chromium refuses to start as root with its sandbox
  // A replay's input is no gesture of a player: without this the page's sound never starts, and
  // effects wait on the mixer's channels for ever (the trace shows only effects that play).
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--autoplay-policy=no-user-gesture-required', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader', ...(asRoot ? ['--no-sandbox'] : [])],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page of the game with its trace on the console; `lines` gathers the trace, parsed.
async function open(query, page = null) {
  page ??= await browser.newPage();
  await page.setViewport(view);
  const lines = [];
  page.removeAllListeners('console');
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('{"frame"')) lines.push(JSON.parse(text));
  });
  await page.goto(`${base}?trace=/dev/stdout&${query}`);
  return { page, lines };
}

// Waits (by polling the lines gathered, from index `from` on) for one that `match` accepts.
async function waitFor(lines, match, what, { seconds = 30, from = 0 } = {}) {
  for (let waited = 0; waited < seconds * 10; ++waited) {
    const found = lines.slice(from).find(match);
    if (found) return found;
    await new Promise((done) => setTimeout(done, 100));
  }
  assert.fail(`no ${what} within ${seconds} s`);
}

const scene = (name) => (line) => line.scene === name;
const lastPlay = (lines) => lines.findLast((line) => line.play)?.play;

// The number of distinct colours in a screenshot, counted by the browser itself.
async function colours(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = new Uint32Array(context.getImageData(0, 0, image.width, image.height).data.buffer);
    return new Set(pixels).size;
  }, png);
}

test('the files stay within their budgets', () => {
  const wasm = readFileSync(join(build, 'nimbolark.wasm'));
  assert.ok(wasm.length <= 3.5e6, `nimbolark.wasm is ${wasm.length} bytes`);
  assert.ok(gzipSync(wasm).length <= 1.3e6, 'nimbolark.wasm gzipped is over 1.3 MB');
  const data = statSync(join(build, 'nimbolark.data')).size;
  assert.ok(data <= 2.5e6, `nimbolark.data is ${data} bytes`);
});

test('the menu is drawn with its music, level 1 starts from a touch and is played with the keys', async () => {
  const { page, lines } = await open('');
  await waitFor(lines, scene('MainScene'), 'menu');
  await waitFor(lines, (line) => line.music === 'res/music/menu.ogg', "the menu's music, fetched");
  await new Promise((done) => setTimeout(done, 1500)); // the menu's fade-in
  assert.ok(await colours(page) > 50, 'the menu is a uniform screen');
  await page.screenshot({ path: join(pictures, 'menu.png') });

  await page.touchscreen.tap(423, 133); // the level 1 button, touched as on a phone
  await waitFor(lines, scene('PlayScene'), 'play scene after tapping level 1');
  await waitFor(lines, (line) => line.play && line.play.playOn, 'play switched on');
  const start = lastPlay(lines).ghost;
  await page.keyboard.down('ArrowRight');
  await new Promise((done) => setTimeout(done, 1000));
  await page.keyboard.up('ArrowRight');
  const walked = lastPlay(lines).ghost;
  assert.ok(walked.x > start.x + 60, `the ghost walked from x ${start.x} to ${walked.x}`);

  const before = lines.length;
  await page.keyboard.press('Space');
  await waitFor(lines, (line) => line.play && line.play.ghost.vy > 100, 'a jump', { from: before });
  await page.screenshot({ path: join(pictures, 'level1.png') });
  await page.close();
});

test('the level-1 replay from the query string completes it, and the progress survives a reload',
  async () => {
    const { page, lines } = await open('level=1&replay=replays/map1.replay');
    await waitFor(lines, (line) => line.sound?.endsWith('finish.mp3'), 'the finish', { seconds: 60 });
    assert.equal(lastPlay(lines).chestCount, 3);
    await new Promise((done) => setTimeout(done, 1000)); // the save reaches the browser's storage

    const reloaded = await open('', page);
    await waitFor(reloaded.lines, scene('MainScene'), 'menu after the reload');
    await new Promise((done) => setTimeout(done, 1500));
    await page.mouse.click(524, 133); // the level 2 button: locked unless level 1 was kept
    await waitFor(reloaded.lines, scene('PlayScene'), 'level 2 starting after the reload');
    await page.close();
  });
