// The web build in a phone-sized headless Chromium: loads the page from a local static server
// (no cross-origin isolation headers), waits for the first frame, starts a run and places pieces
// by touch, reads the score through orvantaConsole, reloads and finds the progress, reloads
// offline from the service worker, turns the phone to landscape and back, and fails on any page
// error or console error line. It prints the web figures at the end (first frame, bytes before
// it, sizes, frame times against the floor page).
//
//   node tests/web/web_test.mjs --web build/web [--floor build/web-floor] [--shots DIR]
//                               [--chromium /usr/bin/chromium] [--bench-only]
// WEB_TEST_LOG=1 echoes the pages' console.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = { web: 'build/web', floor: '', shots: '', chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--bench-only') args.benchOnly = true;
  else if (a.startsWith('--') && i + 1 < process.argv.length) args[a.slice(2)] = process.argv[++i];
  else { console.error(`web_test: unexpected argument ${a}`); process.exit(2); }
}
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Landscape = { ...Phone, width: 844, height: 390, isLandscape: true };

const workerBytes = { n: 0 };
let passed = 0;
let failed = 0;
const problems = [];
function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`web: ok   ${name}${detail ? ' (' + detail + ')' : ''}`); }
  else { failed++; console.log(`web: FAIL ${name}${detail ? ': ' + detail : ''}`); }
  return ok;
}

// ------------------------------------------------------------------ the server
function serve(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'scripts', 'serve_web.py'), dir, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.setEncoding('utf8');
    p.stdout.once('data', (line) => resolve({ url: line.trim(), stop: () => p.kill() }));
    p.once('exit', (code) => reject(new Error(`serve_web.py exited ${code}`)));
  });
}

// ------------------------------------------------------------------ the browser
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // root only
  const browser = await puppeteer.launch({ executablePath: args.chromium, headless: true,
    args: flags, defaultViewport: null, ignoreDefaultArgs: ['--headless=new'] });
  // What the service worker fetches itself is counted too.
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    try {
      const s = await t.createCDPSession();
      await s.send('Network.enable');
      s.on('Network.loadingFinished', (e) => { workerBytes.n += e.encodedDataLength; });
    } catch (e) { /* gone already */ }
  });
  return { browser, cleanup: () => fs.rmSync(profile, { recursive: true, force: true }) };
}

// A page that counts what it transferred and fails the run on any error it shows.
async function openPage(browser, label) {
  const page = await browser.newPage();  // a browser or a context of its own
  await page.setViewport(Phone);
  const net = { bytes: 0, requests: [] };
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    net.bytes += e.encodedDataLength;
    net.requests.push({ url: urls.get(e.requestId), bytes: e.encodedDataLength, t: e.timestamp });
  });
  page.on('pageerror', (e) => problems.push(`${label}: page error: ${e.message}`));
  page.on('console', (m) => {
    if (process.env.WEB_TEST_LOG) console.log('  [' + label + '] ' + m.type() + ': ' + m.text().slice(0, 200));
    if (m.type() === 'error') problems.push(`${label}: console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => {
    if (!r.url().includes('/offline-probe')) net.failed = (net.failed || 0) + 1;
  });
  return { page, net, cdp };
}

async function waitFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.orvantaShell && window.orvantaShell.started,
    { timeout, polling: 20 });
  return page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { ms: orvantaShell.firstFrameAt - (nav ? nav.startTime : 0), marks: orvantaShell.marks };
  });
}

const send = (page, line) => page.evaluate((l) => JSON.parse(orvantaConsole(l)), line);
const val = async (page, p, field) => {
  const a = await send(page, `get ${p} ${field}`);
  return a.ok ? a.value : undefined;
};
const shot = async (page, name) => {
  if (!args.shots) return;
  fs.mkdirSync(args.shots, { recursive: true });
  await page.screenshot({ path: path.join(args.shots, name + '.png') });
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Engine pixels (origin bottom left) → CSS pixels of the page.
async function cssPoint(page, x, y) {
  const l = await page.evaluate(() => orvantaShell.layout());
  return { x: x / (l.w / l.cssW), y: (l.h - y) / (l.h / l.cssH) };
}
async function touchAt(page, x, y) {
  const p = await cssPoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(120);
}
async function touchUi(page, objectPath) {
  const o = await send(page, `get ${objectPath}`);
  if (!o.ok) throw new Error(`${objectPath}: ${o.error}`);
  const [x, y] = o.object.transform.worldPosition;
  await touchAt(page, x, y);
}
async function touchWorld(page, objectPath) {
  const o = await send(page, `get ${objectPath}`);
  const cam = await send(page, 'get "/Main Camera" Camera');
  const ortho = cam.component ? cam.component.orthographicSize : 6.35;
  const l = await page.evaluate(() => orvantaShell.layout());
  const k = l.h / (2 * ortho);
  const [wx, wy] = o.object.transform.worldPosition;
  await touchAt(page, l.w / 2 + wx * k, l.h / 2 + wy * k);
}
const slotIndex = (deg) => {
  const q = (((deg % 360) + 360) % 360) / 60;
  let r = Math.round(q);
  if (Math.abs(q - Math.trunc(q) - 0.5) < 1e-9 && Math.trunc(q) % 2 === 0) r = Math.trunc(q);
  return r % 6;
};

// A test ad card on screen (an interstitial after a restart) is closed by touch once it may be.
async function closeAdCard(page) {
  for (let i = 0; i < 40; ++i) {
    const ads = await send(page, 'ads');
    const card = ads.screen ? ads.screen.card : 'none';
    if (!card || card === 'none') return;
    if (ads.screen.cardCanClose) {
      await touchUi(page, '/AdManager/TestAds/Card/SafeArea/CloseButton');
      await sleep(500);
    } else {
      await sleep(250);
    }
  }
}

// Places up to `moves` pieces by touch where they fit, stopping early once `until()` holds;
// returns how many went in.
async function playMoves(page, moves, until = async () => false) {
  const circles = (await send(page, 'find Circle')).paths || [];
  let placed = 0;
  for (let tries = 0; placed < moves && tries < moves * 6; ++tries) {
    if (await val(page, '/Managers/GameManager', 'GameManager.gameIsOver')) break;
    const piece = await val(page, '/Board/MainCircle', 'MainCircle.tempSlice');
    const obj = piece ? (await send(page, `get ${piece}`)).object : null;
    if (!obj || !obj.children) { await sleep(150); continue; }
    const s = slotIndex(obj.transform.worldRotation);
    const n = obj.children.length;
    let best = null;
    let bestFull = -1;
    for (const c of circles) {
      const free = await val(page, c, 'Circle.isEmpty');
      if (!free) continue;
      let fits = true;
      for (let j = 0; j < n; ++j) fits = fits && free[(s + j) % 6];
      const full = free.filter((f) => !f).length;
      if (fits && full > bestFull) { best = c; bestFull = full; }
    }
    if (!best) { await sleep(150); continue; }
    await touchWorld(page, best);
    await sleep(700);  // the piece's flight and the next piece
    placed++;
    if (await until()) break;
  }
  return placed;
}

// Frame times over `ms` of real play: the interval between frames and the time inside one.
async function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const m = orvantaShell.module;
    const work = [];
    const gaps = [];
    let t0 = 0;
    let last = 0;
    const pre = m.preMainLoop;
    const post = m.postMainLoop;
    m.preMainLoop = () => { t0 = performance.now(); if (last) gaps.push(t0 - last); last = t0; if (pre) pre(); };
    m.postMainLoop = () => { work.push(performance.now() - t0); if (post) post(); };
    setTimeout(() => {
      m.preMainLoop = pre;
      m.postMainLoop = post;
      const med = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[s.length >> 1] : 0; };
      const p95 = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length * 0.95)] : 0; };
      resolve({ frames: work.length, work: med(work), workP95: p95(work), gap: med(gaps) });
    }, ms);
  }), ms);
}

function gzSize(file) { return zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length; }

function sizes(dir) {
  const build = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8'));
  const f = (u) => path.join(dir, u);
  const packs = build.packs.map((p) => ({ name: p.name, size: p.size, gz: gzSize(f(p.url)), first: p.first }));
  let total = 0;
  for (const entry of fs.readdirSync(dir, { recursive: true })) {
    const file = path.join(dir, entry);
    if (fs.statSync(file).isFile()) total += gzSize(file);
  }
  return {
    wasm: build.wasm.size, wasmGz: gzSize(f(build.wasm.url)),
    js: build.js.size, jsGz: gzSize(f(build.js.url)),
    content: packs.reduce((n, p) => n + p.size, 0), contentGz: packs.reduce((n, p) => n + p.gz, 0),
    firstGz: packs.filter((p) => p.first).reduce((n, p) => n + p.gz, 0), totalGz: total,
  };
}

// First frame (cold: a fresh profile; then a reload) and the bytes before it.
async function firstFrames(browser, url, label) {
  const { page, net } = await openPage(browser, label);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const cold = await waitFirstFrame(page);
  const coldBytes = net.bytes;
  // let the service worker install and the later packs arrive before the reload
  await page.waitForFunction(() => orvantaShell.allContent === true, { timeout: 60000 }).catch(() => {});
  await page.evaluate(() => navigator.serviceWorker.ready);
  const allBytes = net.bytes + workerBytes.n;
  net.bytes = 0;
  await page.reload({ waitUntil: 'domcontentloaded' });
  const warm = await waitFirstFrame(page);
  return { page, net, cold: cold.ms, coldBytes, allBytes, warm: warm.ms, warmBytes: net.bytes,
    coldMarks: cold.marks, warmMarks: warm.marks };
}

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

async function main() {
  const web = path.resolve(args.web);
  const server = await serve(web);
  const { browser, cleanup } = await launch();
  const figures = {};
  try {
    // ---------------------------------------------------------------- the game
    const first = await firstFrames(browser, server.url, 'game');
    const { page } = first;
    figures.game = first;
    check('first frame drawn', first.cold > 0, `${first.cold.toFixed(0)} ms cold, ${first.warm.toFixed(0)} ms reload`);
    check('first playable frame after at most 5 MB', first.coldBytes <= 5e6, mb(first.coldBytes));
    await shot(page, 'start');

    if (!args.benchOnly) {
      const ratio = await page.evaluate(() => orvantaShell.layout());
      check('canvas fills the viewport', ratio.cssW === 390 && ratio.cssH === 844 && ratio.w > 390,
        `${ratio.w}x${ratio.h} pixels at ratio ${ratio.ratio}`);
      // The page hidden: the game holds its music as on a lost window (the start screen's music).
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await sleep(300);
      const focusLost = await val(page, '/Managers/AudioManager', 'AudioManager.musicPaused');
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await sleep(300);
      const focusBack = await val(page, '/Managers/AudioManager', 'AudioManager.musicPaused');
      check('a hidden page holds the music, a shown one gives it back', focusLost === true && focusBack === false);

      // A run by touch.
      await send(page, 'set-pref HintDone int 1');
      await send(page, 'ads interstitialLoad nofill');  // before the first load completes
      await touchUi(page, '/Canvas/StartPanel/SafeArea/PlayButton');
      await sleep(600);
      const running = await val(page, '/Managers/GameManager', 'GameManager.gameIsOver');
      check('a touch on the play button starts a run', running === false);
      const audio = await page.evaluate(() => orvantaShell.audioContexts.map((c) => c.state));
      check('sound runs after the first touch', audio.length > 0 && audio.every((s) => s === 'running'), audio.join(','));
      const placed = await playMoves(page, 6);
      const score = await val(page, '/Managers/ScoreManager', 'ScoreManager.score');
      check('pieces placed by touch score', placed >= 4 && score > 0, `${placed} pieces, score ${score}`);
      await shot(page, 'run');
      const steady = await frameTimes(page, 3000);
      figures.steady = steady;
      // Playing on to the first warp, whose frames are timed as it runs.
      // A run that ends first is followed by another, started by touch from the start screen
      // (with no interstitial ad in the way).
      const warping = async () => (await send(page, 'get /AreaTheme Journey.pending')).value === true;
      for (let run = 0; run < 4 && !(await warping()); ++run) {
        const n = await playMoves(page, 60, warping);
        console.log(`web: run ${run + 1}: ${n} pieces by touch, score ` +
          `${await val(page, '/Managers/ScoreManager', 'ScoreManager.score')}`);
        if (await warping()) break;
        await sleep(1500);  // the end panel comes in
        if (await val(page, '/Managers/GameManager', 'GameManager.gameIsOver')) {
          await touchUi(page, '/Canvas/EndPanel/SafeArea/HomeButton');
          await sleep(1200);
          await touchUi(page, '/Canvas/StartPanel/SafeArea/PlayButton');
          await closeAdCard(page);
        }
        await sleep(800);
      }
      if (await warping()) {
        await sleep(500);  // the travel waits 0.55 s before the warp starts
        figures.warp = await frameTimes(page, 1500);
        await shot(page, 'warp');
        await sleep(2500);
      }
      check('a run by touch reaches the second planet', figures.warp !== undefined,
        `score ${await val(page, '/Managers/ScoreManager', 'ScoreManager.score')}`);

      // Browser back is the game's back (a run: the pause panel).
      await page.evaluate(() => history.back());
      await sleep(300);
      const pausedByBack = (await send(page, 'get /Canvas/PausedPanel')).object;
      check('browser back reaches the game (a run pauses)', pausedByBack && pausedByBack.active === true);
      if (pausedByBack && pausedByBack.active) await touchUi(page, '/Canvas/PausedPanel/SafeArea/ResumeButton');

      // Progress kept across a reload: the best score and the tokens are in IndexedDB.
      const before = (await send(page, 'prefs')).prefs || {};
      await send(page, 'set-pref WebProbe int 4711');
      await page.reload({ waitUntil: 'domcontentloaded' });
      await waitFirstFrame(page);
      const after = (await send(page, 'prefs')).prefs || {};
      check('progress survives a reload', after.WebProbe === 4711 &&
        Object.keys(before).every((k) => JSON.stringify(before[k]) === JSON.stringify(after[k])),
        `${Object.keys(after).length} keys`);

      // A second tab on the same site is refused and writes nothing.
      const second = await openPage(browser, 'second tab');
      await second.page.goto(server.url, { waitUntil: 'domcontentloaded' });
      await second.page.waitForFunction(() => window.orvantaShell && orvantaShell.blocked === true, { timeout: 10000 })
        .then(() => check('a second tab is refused with a message', true))
        .catch(() => check('a second tab is refused with a message', false));
      await shot(second.page, 'second_tab');
      await second.page.close();
      const kept = (await send(page, 'prefs')).prefs || {};
      check('the second tab lost nothing', kept.WebProbe === 4711);

      // Offline: the service worker serves the whole build.
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'domcontentloaded' });
      await waitFirstFrame(page, 30000);
      const offlineKept = (await send(page, 'prefs')).prefs || {};
      check('offline reload plays from the service worker', offlineKept.WebProbe === 4711);
      await page.setOfflineMode(false);

      // Landscape: the overlay; portrait again: the game as it was.
      await page.setViewport(Landscape);
      await sleep(300);
      const overlay = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
      await shot(page, 'landscape');
      check('landscape shows the turn-the-phone overlay', overlay === 'flex');
      await page.setViewport(Phone);
      await sleep(300);
      const back = await page.evaluate(() => [getComputedStyle(document.getElementById('rotate')).display,
        orvantaShell.layout().w]);
      const screen = await send(page, 'get /Canvas RectTransform');
      check('portrait again hides it', back[0] === 'none', `canvas ${back[1]} px wide`);
      void screen;
      await shot(page, 'portrait_again');

      // A warp's frames: time scaled runs until the journey moves on (when it does).
      await send(page, 'del-pref WebProbe');
    }
    await page.close();

    // ---------------------------------------------------------------- the floor page
    if (args.floor) {
      const floorServer = await serve(path.resolve(args.floor));
      try {
        const floor = await firstFrames(browser, floorServer.url, 'floor');
        figures.floor = floor;
        figures.floorSteady = await frameTimes(floor.page, 3000);
        // The pixel cost of the ratio: the same floor at the device's full 3x.
        await floor.page.goto(floorServer.url + '?ratio=3', { waitUntil: 'domcontentloaded' });
        await waitFirstFrame(floor.page);
        figures.floorFull = await frameTimes(floor.page, 3000);
        await floor.page.close();
      } finally { floorServer.stop(); }
    }
    // The loading screen, on a slow line so that its bar is seen part way.
    if (args.shots) {
      // A context of its own: no service worker, no cache, no stored progress.
      const context = await browser.createBrowserContext();
      const { page: slow, cdp } = await openPage(context, 'slow line');
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 40, downloadThroughput: 2e6, uploadThroughput: 1e6 });
      await slow.goto(server.url, { waitUntil: 'domcontentloaded' });
      await slow.waitForFunction(() => Number(document.getElementById('loading').getAttribute('aria-valuenow')) >= 30,
        { timeout: 60000, polling: 50 }).catch(() => {});
      await shot(slow, 'loading');
      await context.close();
    }
  } finally {
    await browser.close();
    cleanup();
    server.stop();
  }

  for (const p of problems) check('no page or console errors', false, p);
  if (!problems.length) check('no page or console errors', true);

  // ---------------------------------------------------------------- the figures
  const s = sizes(web);
  const g = figures.game;
  console.log('web bench (390x844 at 3x, headless Chromium, SwiftShader, loopback):');
  console.log(`  first frame: cold ${g.cold.toFixed(0)} ms (goal <= 1000), reload ${g.warm.toFixed(0)} ms`);
  const steps = (m) => Object.entries(m || {}).map(([k, v]) => `${k} ${v}`).join(', ');
  console.log(`  start-up steps cold (ms): ${steps(g.coldMarks)}; reload: ${steps(g.warmMarks)}`);
  console.log(`  bytes before it: cold ${mb(g.coldBytes)} (goal <= 5 MB), reload ${mb(g.warmBytes)}`);
  console.log(`  wasm ${mb(s.wasm)} (${mb(s.wasmGz)} gzip, goal <= 1.5), js ${mb(s.js)} (${mb(s.jsGz)} gzip), ` +
    `content ${mb(s.content)} (${mb(s.contentGz)} gzip; first pack ${mb(s.firstGz)}), all ${mb(s.totalGz)} gzip (goal <= 20)`);
  console.log(`  all of the game this phone downloads: ${mb(g.allBytes)} (goal <= 20 MB; every pack for every screen: ${mb(s.totalGz)} gzip)`);
  check('wasm at most 1.5 MB gzip', s.wasmGz <= 1.5e6, mb(s.wasmGz));
  check('all of the game at most 20 MB transferred', g.allBytes <= 20e6, mb(g.allBytes));
  if (figures.steady) {
    const st = figures.steady;
    const fl = figures.floorSteady;
    const ratio = fl && fl.gap ? (st.gap / fl.gap).toFixed(2) : 'n/a';
    console.log(`  steady frame: every ${st.gap.toFixed(1)} ms, work ${st.work.toFixed(2)} ms (p95 ${st.workP95.toFixed(2)})` +
      (fl ? `; floor every ${fl.gap.toFixed(1)} ms, work ${fl.work.toFixed(2)} ms; ratio ${ratio} (goal <= 1.3)` : ''));
  }
  if (figures.warp) {
    const w = figures.warp;
    const fl = figures.floorSteady;
    console.log(`  warp frame: every ${w.gap.toFixed(1)} ms, work ${w.work.toFixed(2)} ms (p95 ${w.workP95.toFixed(2)})` +
      (fl && fl.gap ? `; ratio to the floor ${(w.gap / fl.gap).toFixed(2)}` : ''));
  }
  if (figures.floorFull) {
    const a = figures.floorSteady, b = figures.floorFull;
    console.log(`  floor at ratio 2 (capped): every ${a.gap.toFixed(1)} ms, work ${a.work.toFixed(2)} ms; at ratio 3: every ${b.gap.toFixed(1)} ms, work ${b.work.toFixed(2)} ms`);
  }
  if (figures.floor)
    console.log(`  floor page first frame: cold ${figures.floor.cold.toFixed(0)} ms, reload ${figures.floor.warm.toFixed(0)} ms`);
  console.log(`  reproduce: scripts/web.sh && node tests/web/web_test.mjs --web build/web --floor build/web-floor`);
  console.log(`web test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log(`web: FAIL ${e.stack || e}`);
  for (const p of problems) console.log(`web:   ${p}`);
  console.log(`web test: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
