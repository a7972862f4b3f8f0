// The page around the game: loads the build with a progress bar, keeps the canvas at the
// viewport's size and pixel ratio, turns the browser's events (touch, visibility, back, safe
// area) into the game's, keeps the preference store in IndexedDB, fetches the other planets'
// content while the player plays, and offers the console protocol as orvantaConsole(line).
(function () {
  'use strict';

  // Pixel ratio cap: 3× phones draw at this ratio at most (the frame cost grows with the pixels;
  // see bench in the web test). The game picks its larger drawings from the pixel size.
  const MaxPixelRatio = Number(new URLSearchParams(location.search).get('ratio')) || 2;
  const StoreMount = '/libsdl';  // where SDL puts the per-user folder, and so the store
  const ContentRoot = '/content';

  const $ = (id) => document.getElementById(id);
  const shell = {
    build: null,
    module: null,
    started: false,      // the game's first frame was drawn
    persistent: false,   // the store lives in IndexedDB
    syncing: false,
    syncAgain: false,
    syncWaiters: [],
    bytes: { wasm: 0, content: 0 },
    firstFrameAt: 0,
    errors: [],
    marks: {},           // when each start-up step ended (ms after navigation)
  };
  const mark = (name) => { shell.marks[name] = Math.round(performance.now()); };
  window.orvantaShell = shell;

  // ------------------------------------------------------------------ messages and progress
  function notice(text, seconds) {
    const el = $('notice');
    el.textContent = text;
    el.hidden = false;
    if (seconds) setTimeout(() => { el.hidden = true; }, seconds * 1000);
  }

  const progress = { loaded: 0, total: 1 };
  function showProgress() {
    const pct = Math.max(0, Math.min(100, Math.round((progress.loaded / progress.total) * 100)));
    $('loading-fill').style.width = pct + '%';
    $('loading').setAttribute('aria-valuenow', String(pct));
    $('loading-note').textContent = pct < 100 ? 'Cargando… ' + pct + ' %' : 'Preparando…';
  }

  function fatal(text) {
    $('loading-note').textContent = text;
    shell.errors.push(text);
    console.error('web: ' + text);
  }

  // A response read chunk by chunk, counted into the progress bar.
  async function readCounted(response, onBytes) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status);
    if (!response.body || !response.body.getReader) {
      const buf = new Uint8Array(await response.arrayBuffer());
      onBytes(buf.length);
      return buf;
    }
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      onBytes(value.length);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }

  // ------------------------------------------------------------------ the canvas and safe area
  function isLandscapePhone() {
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return coarse && window.innerWidth > window.innerHeight;
  }

  function safeInsets() {
    const s = getComputedStyle($('safe-probe'));
    const px = (v) => parseFloat(v) || 0;
    return { top: px(s.paddingTop), right: px(s.paddingRight), bottom: px(s.paddingBottom),
             left: px(s.paddingLeft) };
  }

  // The game sizes its canvas from the page's pixel ratio (the canvas's CSS size times it): the
  // ratio the game reads is the device's, capped.
  const ratioProperty = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
  const deviceRatio = () => (ratioProperty && ratioProperty.get ? ratioProperty.get.call(window)
    : 1) || 1;
  function pixelRatio() { return Math.max(1, Math.min(deviceRatio(), MaxPixelRatio)); }
  if (ratioProperty && ratioProperty.get) {
    try {
      Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: pixelRatio });
    } catch (e) { /* the game then draws at the device's own ratio */ }
  }

  // The canvas's pixel size and the safe area in its pixels (origin bottom left, as the game
  // counts them).
  function layout() {
    const cssW = window.innerWidth, cssH = window.innerHeight;
    const ratio = pixelRatio();
    const w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
    const inset = safeInsets();
    const sx = Math.round(inset.left * ratio), sy = Math.round(inset.bottom * ratio);
    const sw = Math.max(1, w - sx - Math.round(inset.right * ratio));
    const sh = Math.max(1, h - sy - Math.round(inset.top * ratio));
    return { cssW, cssH, ratio, w, h, safe: [sx, sy, sw, sh] };
  }
  shell.layout = layout;

  let lastLayout = '';
  function fitCanvas() {
    const landscape = isLandscapePhone();
    document.body.classList.toggle('landscape', landscape);
    if (landscape) return;  // the game keeps its portrait size under the overlay
    const l = layout();
    const key = [l.w, l.h].concat(l.safe).join(',');
    if (key === lastLayout) return;
    // The game's window is sized in CSS pixels (its canvas gets them times the pixel ratio);
    // the safe area is in the canvas's pixels.
    const m = shell.module;
    if (m && shell.running && m._orvanta_screen) {
      lastLayout = key;
      m.ccall('orvanta_screen', 'string', ['number', 'number', 'number', 'number', 'number', 'number'],
        [Math.round(l.cssW), Math.round(l.cssH), l.safe[0], l.safe[1], l.safe[2], l.safe[3]]);
    }
  }
  shell.fitCanvas = fitCanvas;

  // ------------------------------------------------------------------ the browser's events
  // The first finger down is the one finger the game sees; the others never reach it.
  let primaryTouch = null;
  function filterTouch(e) {
    if (e.target !== $('canvas')) return;
    e.preventDefault();
    const changed = Array.from(e.changedTouches);
    if (e.type === 'touchstart' && primaryTouch === null) primaryTouch = changed[0].identifier;
    const hasPrimary = changed.some((t) => t.identifier === primaryTouch);
    if (!hasPrimary) e.stopImmediatePropagation();
    if (hasPrimary && (e.type === 'touchend' || e.type === 'touchcancel')) primaryTouch = null;
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    window.addEventListener(type, filterTouch, { capture: true, passive: false });
  // No long-press menu, no double-tap zoom, no gesture zoom (Safari).
  window.addEventListener('contextmenu', (e) => e.preventDefault(), { capture: true });
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });

  // Sound: browsers start audio only after a gesture; the first one resumes every context.
  const contexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Tracked = class extends NativeAudioContext {
      constructor(options) { super(options); contexts.push(this); }
    };
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  }
  shell.audioContexts = contexts;
  function unlockAudio() {
    for (const c of contexts) if (c.state !== 'running' && c.state !== 'closed') c.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mouseup', 'keydown', 'click'])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  // The page hidden (tab switched, phone locked, app switcher): the game pauses as on a lost
  // window, and the store is written out; shown again, the game has its focus back.
  function setFocus(focused) {
    const m = shell.module;
    if (!m || !shell.running || !m._orvanta_focus) return;
    m._orvanta_focus(focused ? 1 : 0);
    if (!focused) flushStore();
  }
  document.addEventListener('visibilitychange', () => setFocus(document.visibilityState === 'visible'));
  window.addEventListener('pagehide', () => setFocus(false));
  window.addEventListener('pageshow', (e) => { if (e.persisted) setFocus(true); });

  // The browser's back is the game's back: one history entry of our own stays on top. Browsers
  // skip entries a page added without a user gesture, so it is added (again) on a touch.
  let backArmed = false;
  function armBack() {
    if (backArmed) return;
    backArmed = true;
    history.pushState({ orvanta: true }, '');
  }
  window.addEventListener('popstate', () => {
    backArmed = false;
    const m = shell.module;
    if (m && shell.running && m._orvanta_back) m._orvanta_back();
  });
  for (const type of ['touchend', 'pointerup', 'keydown'])
    window.addEventListener(type, armBack, { capture: true, passive: true });

  window.addEventListener('resize', () => { fitCanvas(); if (shell.started) fetchLaterPacks(); });
  window.addEventListener('orientationchange', () => setTimeout(fitCanvas, 50));
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);

  // Vibration where the browser has it (the game calls this for the moments that shake).
  shell.vibrate = function (ms) {
    if (navigator.vibrate && document.visibilityState === 'visible') {
      try { navigator.vibrate(ms); } catch (e) { /* refused: no vibration */ }
    }
  };

  // ------------------------------------------------------------------ the store in IndexedDB
  // The game's store is an SQLite file in the per-user folder. Its files are kept in IndexedDB,
  // one record per file: read into the file system before the game starts, and written back
  // after every committed save, in one transaction asked for at once (and committed at once
  // where the browser can), so a tab closed right after a purchase keeps it.
  const StoreDb = 'orvanta-store';
  const Files = 'files';
  let db = null;

  function openStoreDb() {
    return new Promise((resolve) => {
      let req;
      try { req = indexedDB.open(StoreDb, 1); } catch (e) { resolve(null); return; }
      req.onupgradeneeded = () => req.result.createObjectStore(Files);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => resolve(null);
      req.onblocked = () => resolve(null);
    });
  }

  function readStoredFiles(database) {
    return new Promise((resolve) => {
      const out = [];
      try {
        const tx = database.transaction(Files, 'readonly');
        const req = tx.objectStore(Files).openCursor();
        req.onsuccess = () => {
          const c = req.result;
          if (!c) { resolve(out); return; }
          out.push([c.key, c.value]);
          c.continue();
        };
        req.onerror = () => resolve(null);
      } catch (e) { resolve(null); }
    });
  }

  function storeFiles(FS) {
    const files = [];
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) walk(p);
        else if (!name.endsWith('-journal')) files.push(p);  // a journal only lives inside a save
      }
    };
    try { walk(StoreMount); } catch (e) { /* no folder yet */ }
    return files;
  }

  const known = new Set();  // the paths IndexedDB holds
  function syncStore(done) {
    if (db && shell.module && shell.module.FS) {
      try {
        const FS = shell.module.FS;
        const tx = db.transaction(Files, 'readwrite');
        const files = tx.objectStore(Files);
        const now = storeFiles(FS);
        for (const p of now) { files.put(FS.readFile(p), p); known.add(p); }
        for (const p of [...known]) if (!now.includes(p)) { files.delete(p); known.delete(p); }
        tx.oncomplete = () => { if (done) done(); };
        tx.onerror = tx.onabort = () => {
          notice('No se puede guardar el progreso en este navegador: se perderá al cerrar.', 8);
          if (done) done();
        };
        if (tx.commit) tx.commit();  // nothing more comes: written without waiting for the page
        return;
      } catch (e) {
        console.warn('web: the store could not be written to IndexedDB (' + e.message + ')');
      }
    }
    if (done) done();
  }
  shell.storeCommitted = () => syncStore();
  shell.syncStore = () => new Promise((resolve) => syncStore(resolve));

  function flushStore() {
    const m = shell.module;
    if (m && shell.running && m._orvanta_flush) m._orvanta_flush();  // every save in the file
    syncStore();
  }

  // Before the game starts: the stored files into the file system. A browser that refuses
  // IndexedDB (private modes) plays on with a warning and memory-only progress.
  function loadStore(m, database, stored) {
    const FS = m.FS;
    FS.mkdirTree(StoreMount);
    if (!database || !stored) {
      db = null;
      notice('Este navegador no guarda datos (¿modo privado?): puedes jugar, pero el progreso se ' +
             'perderá al cerrar.', 8);
      return false;
    }
    db = database;
    shell.persistent = true;
    for (const [p, bytes] of stored) {
      FS.mkdirTree(p.substring(0, p.lastIndexOf('/')));
      FS.writeFile(p, bytes);
      known.add(p);
    }
    return stored.length > 0;
  }

  // ------------------------------------------------------------------ content packs
  // A pack is one file of several content files end to end; its index says where each lies.
  function unpack(FS, pack, bytes) {
    for (const f of pack.files) {
      const path = f.path.startsWith('/') ? f.path : ContentRoot + '/' + f.path;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(f.offset, f.offset + f.size), { canOwn: false });
    }
  }

  async function cachedFetch(url) {
    // The service worker answers from its cache when it controls the page; before it does (the
    // first visit), what the page fetched is put in the same cache for the next visit offline.
    const name = 'orvanta-' + shell.build.version;
    if (window.caches) {
      try {
        const cache = await caches.open(name);
        const hit = await cache.match(url);
        if (hit) return hit;
        const res = await fetch(url);
        if (res.ok) await cache.put(url, res.clone());
        return res;
      } catch (e) { /* no cache here (private mode): the network alone */ }
    }
    return fetch(url);
  }

  // A pack of larger drawings only for a screen whose longer side asks for them.
  function wanted(pack) {
    if (!pack.fromScreen) return true;
    const l = layout();
    return Math.max(l.w, l.h) >= pack.fromScreen;
  }

  // The other planets, in the order the journey reaches them, one at a time in the background.
  let fetchingLater = null;
  function fetchLaterPacks() {
    if (!fetchingLater) fetchingLater = fetchLater().finally(() => { fetchingLater = null; });
    return fetchingLater;
  }
  async function fetchLater() {
    const later = shell.build.packs.filter((p) => !p.ready && wanted(p) && (!p.first || shell.started));
    for (const pack of later) {
      try {
        const res = await cachedFetch(pack.url);
        const bytes = new Uint8Array(await res.arrayBuffer());
        shell.bytes.content += bytes.length;
        unpack(shell.module.FS, pack, bytes);
        pack.ready = true;
      } catch (e) {
        pack.ready = false;
        console.warn('web: could not fetch ' + pack.url + ' (' + e.message + '); retried later');
        setTimeout(fetchLaterPacks, 5000);
        return;
      }
    }
    shell.allContent = shell.build.packs.every((p) => p.ready || !wanted(p));
  }

  // ------------------------------------------------------------------ the second tab
  // One game per store, as on the desktop: another tab of this site that holds the lock keeps
  // it; this one waits (nothing loaded, nothing written) and starts once that tab is closed.
  function takeLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve();
    return new Promise((resolve) => {
      const hold = () => new Promise(() => {});  // held while the page lives
      navigator.locks.request('orvanta-store', { ifAvailable: true }, (lock) => {
        if (lock) { resolve(); return hold(); }
        $('blocked').hidden = false;
        shell.blocked = true;
        navigator.locks.request('orvanta-store', () => {
          $('blocked').hidden = true;
          shell.blocked = false;
          resolve();
          return hold();
        });
        return null;
      });
    });
  }

  // ------------------------------------------------------------------ start
  async function start() {
    fitCanvas();
    await takeLock();
    const buildRes = await fetch('build.json', { cache: 'no-cache' }).catch(() => caches.match('build.json'));
    if (!buildRes || !buildRes.ok) { fatal('No se pudo cargar el juego. Comprueba la conexión.'); return; }
    shell.build = await buildRes.json();
    mark('build');
    const build = shell.build;
    const firstPacks = build.packs.filter((p) => p.first && wanted(p));
    progress.total = build.wasm.size + firstPacks.reduce((n, p) => n + p.size, 0);
    showProgress();
    const count = (kind) => (n) => { progress.loaded += n; shell.bytes[kind] += n; showProgress(); };

    const storeRead = openStoreDb().then(async (database) =>
      [database, database ? await readStoredFiles(database) : null]);
    // The wasm compiles while it downloads, counted into the bar as it comes.
    const wasmModule = cachedFetch(build.wasm.url).then((res) => {
      if (!res.ok) throw new Error(res.url + ': ' + res.status);
      const counter = count('wasm');
      const counted = res.body.pipeThrough(new TransformStream({
        transform(chunk, out) { counter(chunk.length); out.enqueue(chunk); },
      }));
      const streamed = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
      const compiled = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(streamed)
        : streamed.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      return compiled.then((module) => { mark('wasm'); return module; });
    });
    const packBytes = Promise.all(firstPacks.map(
      (p) => cachedFetch(p.url).then((r) => readCounted(r, count('content')))));
    const [database, stored] = await storeRead;

    const m = {
      canvas: $('canvas'),
      arguments: [],
      locateFile: (path) => path,
      print: (text) => console.log(text),
      printErr: (text) => {
        if (/^(content|prefs|render|audio|assert)[^:]*: /.test(text) || /error/i.test(text))
          console.warn(text);
        else
          console.log(text);
      },
      instantiateWasm(imports, done) {
        wasmModule.then((module) => WebAssembly.instantiate(module, imports)
          .then((instance) => done(instance, module)))
          .catch((e) => fatal('No se pudo iniciar el juego: ' + e.message));
        return {};
      },
      preRun: [function () {
        m.addRunDependency('orvanta-content');
        const returning = loadStore(m, database, stored);
        packBytes.then((all) => {
          mark('packs');
          firstPacks.forEach((p, i) => { unpack(m.FS, p, all[i]); p.ready = true; });
          mark('unpacked');
          // A returning player may start on any planet reached before: all of them are loaded
          // first (from the cache after the first visit), over their stand-ins.
          return returning ? fetchLaterPacks() : null;
        }).then(() => m.removeRunDependency('orvanta-content'))
          .catch((e) => fatal('No se pudo descargar el juego: ' + e.message));
      }],
      postMainLoop() {
        if (shell.started) return;
        shell.started = true;
        shell.firstFrameAt = performance.now();
        mark('frame');
        document.body.classList.add('started');
        $('loading').classList.add('done');
        setTimeout(() => { $('loading').hidden = true; }, 300);
        fitCanvas();
        fetchLaterPacks();
        registerServiceWorker();
      },
      onAbort: (what) => fatal('El juego se detuvo: ' + what),
      // The game is set up and its exports can be called (before its first frame).
      orvantaStarted() { mark('setup'); shell.running = true; fitCanvas(); },
      orvantaEnded(code) {
        shell.running = false;
        syncStore();
        if (code !== 0) fatal('El juego se detuvo (código ' + code + ').');
      },
    };
    shell.module = m;
    window.Module = m;
    const script = document.createElement('script');
    script.src = build.js.url;
    script.onerror = () => fatal('No se pudo cargar el juego. Comprueba la conexión.');
    document.body.appendChild(script);
  }

  // ------------------------------------------------------------------ the console hook
  // One console command line in, its JSON answer out, as `orvanta --console` answers on stdin.
  window.orvantaConsole = function (line) {
    const m = shell.module;
    if (!m || !shell.started || !m.ccall)
      return JSON.stringify({ ok: false, error: 'the game has not started yet' });
    return m.ccall('orvanta_console', 'string', ['string'], [String(line)]);
  };

  // ------------------------------------------------------------------ offline
  // Registered once the game runs, so that its install (which takes what the page already put in
  // the cache) never competes with the first download.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js')
      .catch((e) => console.warn('web: no offline play (' + e.message + ')'));
  }

  start().catch((e) => fatal('No se pudo cargar el juego: ' + e.message));
})();
