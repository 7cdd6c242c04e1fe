// What every browser test shares: a plain loopback file server (no special headers,
// as a static host serves the site), Debian's Chromium or Firefox ESR started through
// puppeteer-core, a page that fails the test on any page error or uncaught exception,
// and what the page sends to its speakers.
// Run with NODE_PATH pointing at the node_modules that scripts/web-test-deps.sh installs.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8', '.ttf': 'font/ttf', '.css': 'text/css',
};

/// Serves folder on 127.0.0.1 at a free port; resolves to {url, close()}.
function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404).end(); return; }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

/// Debian's Chromium, headless, WebGL on SwiftShader. Autoplay flags are never passed:
/// the page must start its sound from a gesture, as in a player's browser.
function launchChromium(options = {}) {
  return puppeteer.launch({
    executablePath: process.env.TINDLEBAY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'],
    ...options,
  });
}

/// Debian's Firefox ESR. Headless Firefox has no WebGL here, so it runs in a window on
/// the display the caller provides (tests/with_display.sh).
function launchFirefox(options = {}) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TINDLEBAY_FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
    ...options,
  });
}

/// A new page whose errors are collected in page.problems (checked by the caller).
async function watchedPage(browser) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  // The game's own line for a font it could not find or load counts too: the page
  // would go on without its text.
  page.on('console', (message) => {
    if (message.type() === 'error' || /^OpenGLFont: Could not/.test(message.text()))
      page.problems.push(`console ${message.type()}: ${message.text()}`);
  });
  return page;
}

/// For page.evaluateOnNewDocument, so that it runs before any of the page's scripts:
/// whatever the page connects to its speakers feeds an analyser as well, so the test
/// hears what the player would (window.speakerPeak(): the loudest sample they hold
/// now, in the contexts that run), and every AudioContext the page makes is listed
/// with each state it has been in (window.audioContexts: [{context, states}]).
function tapSpeakers() {
  const connect = AudioNode.prototype.connect;
  const analysers = [];
  AudioNode.prototype.connect = function (destination, ...rest) {
    const result = connect.call(this, destination, ...rest);
    if (destination instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      analysers.push(analyser);
    }
    return result;
  };
  window.speakerPeak = () => {
    let peak = 0;
    for (const analyser of analysers) {
      // A suspended or closed context sends nothing, whatever its analyser still holds.
      if (analyser.context.state !== 'running') continue;
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) peak = Math.max(peak, Math.abs(sample));
    }
    return peak;
  };
  window.audioContexts = [];
  if (window.AudioContext) {
    window.AudioContext = class extends window.AudioContext {
      constructor(...options) {
        super(...options);
        const seen = {context: this, states: [this.state]};
        this.addEventListener('statechange', () => seen.states.push(this.state));
        window.audioContexts.push(seen);
      }
    };
  }
}

/// The loudest sample reaching the speakers of page (tapped by tapSpeakers) over a
/// stretch of milliseconds.
async function speakerPeakOver(page, milliseconds) {
  let peak = 0;
  for (const end = Date.now() + milliseconds; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 40)))
    peak = Math.max(peak, await page.evaluate(() => window.speakerPeak()));
  return peak;
}

/// What the page's live region says now: [{kind, text}] in the order spoken, kind
/// being 'title', 'answer', 'room', 'room brief', 'inventory' or 'ended'.
function saidParts(page) {
  // Without the space that sets a repeated message apart for screen readers.
  return page.$$eval('#story p', (paragraphs) => paragraphs.map((p) => ({kind: p.className,
    text: Array.from(p.childNodes).filter((node) => !(node.classList && node.classList.contains('repeat')))
      .map((node) => node.textContent).join('')})));
}

/// For page.evaluateOnNewDocument: window.spoken lists what a screen reader would
/// speak: the text of a live region each time it changed to a new, non-empty text
/// (setting the same text again says nothing, as Orca does).
function recordSpoken() {
  window.spoken = [];
  const last = new Map();
  new MutationObserver(() => {
    for (const region of document.querySelectorAll('[aria-live]')) {
      const text = region.textContent;
      if (text !== last.get(region) && text.trim())
        window.spoken.push(text);
      last.set(region, text);
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

/// How often the page has announced something (a repeated text counts again).
function saidCount(page) {
  return page.$eval('#story', (story) => Number(story.dataset.said || 0));
}

/// Compares one announcement of the live region (parts, from saidParts) with
/// tindlebay-text's printout for the same moment (block: room, inventory, the answer
/// if any, an empty line). The region says the answer first, then the room if the
/// player moved or it changed, then the inventory if it changed; a command that
/// changed nothing and has no answer gets the room's first line. known holds the room
/// and inventory said before ({} at an adventure's start) and is brought up to date.
/// Returns '' when they agree, else what differs.
function announcementDiffers(parts, block, known) {
  const line = (text) => (text.endsWith('\n') ? text : text + '\n');
  const kinds = parts.map((part) => part.kind).join(',');
  if (!/^(answer)?,?(room|room brief)?,?(inventory)?$/.test(kinds) || !parts.length)
    return `parts out of order or unknown: ${kinds}`;
  const text = (kind) => (parts.find((part) => part.kind === kind) || {}).text;
  const room = text('room') !== undefined ? text('room') : known.room;
  const inventory = text('inventory') !== undefined ? text('inventory') : known.inventory;
  const answer = text('answer') || '';
  if (room === undefined || inventory === undefined)
    return `a new adventure without its room and inventory: ${kinds}`;
  if (text('room brief') !== undefined && (answer || line(room.split('\n')[0]) !== text('room brief')))
    return `a brief room where it is not due: ${JSON.stringify(parts)}`;
  const whole = line(room) + line(inventory) + (answer ? line(answer) : '') + '\n';
  known.room = room;
  known.inventory = inventory;
  return whole === block ? '' : JSON.stringify({said: parts, terminal: block});
}

module.exports = {serve, launchChromium, launchFirefox, watchedPage, tapSpeakers, speakerPeakOver, saidParts,
  saidCount, announcementDiffers, recordSpoken};
