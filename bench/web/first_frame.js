// Time from navigation to the page's first drawn frame (the title; a loading message
// does not count) in headless Chromium, the game's site beside a bare page made by the
// same emscripten (SDL 1.2 + legacy GL: clear, one quad, present; the default shell),
// both served as static hosts serve them (no special headers): over plain loopback, and
// compressed through an imitated slow mobile link (bench/web/slow_link.js: 1.6 Mbit/s
// shared, 150 ms a round trip). Runs are interleaved, a fresh browser each, so nothing
// comes from a cache. Also the link's floor: the time it needs just to move the
// compressed bytes the first frame depends on, alone and with the three round trips
// every page pays before its last byte. Last, over loopback, the first note: from
// the key that starts the adventure (on the title, once the music is built) to the
// first sound the page sends to its speakers. A benchmark, not a test: it prints figures.
//
// Usage: NODE_PATH=<web-test-deps>/node_modules node bench/web/first_frame.js [SITE_FOLDER] [RUNS] [BARE_FOLDER]
// Without BARE_FOLDER the bare page is built with emcc (bench/web/bare/bare.c) into a
// temporary folder.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const {execFileSync} = require('child_process');
const {serve, launchChromium, tapSpeakers} = require(path.join(__dirname, '../../tests/web/browser.js'));
const {serveSlow} = require(path.join(__dirname, 'slow_link.js'));

const site = process.argv[2] || 'build-web/site';
const runs = Number(process.argv[3] || 5);
let bare = process.argv[4];

// What each page's first frame needs; anything else it loads must not hold the frame up
// (the game's glyph pack, tindlebay-glyphs.data, is asked for only once the title is drawn).
const needs = {
  game: ['index.html', 'page.css', 'page.js', 'music.js', 'tindlebay.js', 'tindlebay.wasm', 'tindlebay.data'],
  bare: ['index.html', 'index.js', 'index.wasm'],
};

function buildBare() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlebay-bare-'));
  // emcc's JavaScript tools need Debian's acorn.
  const acorn = execFileSync('sh', ['-c', "dpkg -L node-acorn | sed -n 's|/acorn/package.json$||p' | head -n 1"])
    .toString().trim();
  const nodePath = [process.env.NODE_PATH, acorn].filter(Boolean).join(':');
  execFileSync('emcc', [path.join(__dirname, 'bare/bare.c'), '-O2', '-sUSE_SDL=1', '-sLEGACY_GL_EMULATION=1',
    '-lGL', '-sMINIFY_HTML=0', '-sENVIRONMENT=web', '-o', path.join(folder, 'index.html')],
  {stdio: 'inherit', env: {...process.env, NODE_PATH: nodePath}});
  return folder;
}

// Resolves to the time from navigation to the first frame; navigated.at is when the
// navigation started here, on this script's clock.
async function firstFrame(url, navigated = {}) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    navigated.at = performance.now();
    await page.goto(`${url}index.html`, {waitUntil: 'domcontentloaded', timeout: 120000});
    for (const end = Date.now() + 120000; Date.now() < end;) {
      const time = await page.evaluate(() => window.tindlebayFirstFrame).catch(() => undefined);
      if (time !== undefined)
        return time;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    throw new Error('no frame drawn within two minutes');
  } finally {
    await browser.close();
  }
}

// Before the page's scripts: the first key's time, and a watch on the speakers from then
// on that notes when they first carry sound (polled as often as timers run, about every
// 4 ms; the speakers' analyser holds the last 2048 samples sent).
function watchFirstNote() {
  window.firstNote = {};
  window.addEventListener('keydown', () => {
    if (window.firstNote.key !== undefined)
      return;
    window.firstNote.key = performance.now();
    const poll = () => {
      if (window.firstNote.running === undefined &&
          window.audioContexts.some((seen) => seen.context.state === 'running'))
        window.firstNote.running = performance.now();
      if (window.speakerPeak() > 1e-4)
        window.firstNote.sound = performance.now();
      else
        setTimeout(poll, 0);
    };
    poll();
  }, true);
}

// Milliseconds from the key that starts the adventure to the first sound.
async function firstNote(url) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(tapSpeakers);
    await page.evaluateOnNewDocument(watchFirstNote);
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${url}index.html`);
    await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    // The title a moment on, as a player sees it: the music is built by then.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.firstNote.sound !== undefined, {timeout: 20000, polling: 20});
    // A context the browser let run before the key counts as running at the key.
    return await page.evaluate(() => ({sound: window.firstNote.sound - window.firstNote.key,
      running: Math.max(0, (window.firstNote.running ?? window.firstNote.key) - window.firstNote.key)}));
  } finally {
    await browser.close();
  }
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return {median: sorted[sorted.length >> 1], fastest: sorted[0], slowest: sorted[sorted.length - 1]};
}
const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(0)} ms` : 'not seen');

async function main() {
  if (!bare)
    bare = buildBare();
  const servers = {
    'game loopback': await serve(site),
    'bare loopback': await serve(bare),
    'game slow link': await serveSlow(site),
    'bare slow link': await serveSlow(bare),
  };
  const times = Object.fromEntries(Object.keys(servers).map((name) => [name, []]));
  const early = {game: new Set(), bare: new Set()};
  try {
    for (let i = 0; i < runs; ++i) {
      // Alternating order, so that neither side always runs on a warmer machine.
      const order = Object.keys(servers);
      if (i % 2) order.reverse();
      for (const name of order) {
        const server = servers[name];
        const before = server.log ? server.log.length : 0;
        const navigated = {};
        const time = await firstFrame(server.url, navigated);
        times[name].push(time);
        if (server.log) {
          // What was fully sent before the frame: the music must not be among it.
          const frameAt = navigated.at + time;
          for (const entry of server.log.slice(before))
            if (entry.done !== undefined && entry.done < frameAt)
              early[name.split(' ')[0]].add(entry.file);
        }
        console.log(`run ${i + 1}, ${name}: ${ms(time)}`);
      }
    }
    console.log('');
    for (const [name, list] of Object.entries(times)) {
      const s = summary(list);
      console.log(`${name.padEnd(15)} median ${ms(s.median)}, fastest ${ms(s.fastest)}, slowest ${ms(s.slowest)}`);
    }
    const ratio = (a, b) => (summary(times[a]).median / summary(times[b]).median).toFixed(2);
    console.log(`game / bare over loopback: ${ratio('game loopback', 'bare loopback')} (goal at most 1.3)`);
    console.log(`game / bare on the slow link: ${ratio('game slow link', 'bare slow link')} (goal at most 2)`);
    for (const kind of ['game', 'bare']) {
      const server = servers[`${kind} slow link`];
      const encoding = (server.log.find((entry) => entry.file === 'index.html') || {encoding: 'gzip'}).encoding;
      let bytes = 0;
      const parts = [];
      for (const file of needs[kind]) {
        const size = server.packedSize(file, encoding);
        bytes += size;
        parts.push(`${file} ${(size / 1024).toFixed(0)} KB`);
      }
      const floor = bytes / server.bytesPerMs;
      const median = summary(times[`${kind} slow link`]).median;
      // No page on the link sees its last byte sooner than its bytes' time plus three
      // round trips: a new connection's handshake and the page's request, then the
      // request for its files. The bare page's own ratio to the bytes alone shows how
      // much of any page's time those round trips are.
      const withTrips = floor + 3 * server.roundTrip;
      console.log(`${kind} first frame needs ${(bytes / 1024).toFixed(0)} KB ${encoding} (${parts.join(', ')}): ` +
                  `floor ${ms(floor)} on the link; slow-link median / floor ${(median / floor).toFixed(2)}` +
                  (kind === 'game' ? ' (goal at most 1.2)' : '') +
                  `; with three round trips ${ms(withTrips)}, median / that ${(median / withTrips).toFixed(2)}`);
      console.log(`${kind} files fully sent before its first frame: ${[...early[kind]].sort().join(', ')}`);
    }
    const notes = [];
    const running = [];
    for (let i = 0; i < runs; ++i) {
      const note = await firstNote(servers['game loopback'].url);
      notes.push(note.sound);
      running.push(note.running);
      console.log(`first note, run ${i + 1}: sound context running ${ms(note.running)}, first sound ${ms(note.sound)}`);
    }
    const n = summary(notes.filter(Number.isFinite));
    console.log(`first note, key to first sound sent to the speakers, over ${runs} runs: median ${ms(n.median)}, ` +
                `fastest ${ms(n.fastest)}, slowest ${ms(n.slowest)}; key to a running sound context: ` +
                `median ${ms(summary(running).median)}`);
  } finally {
    for (const server of Object.values(servers))
      await server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
