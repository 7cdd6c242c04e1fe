// The play-through (tests/web/playthrough.js) in WebKitGTK: Debian's WebKitWebDriver,
// started here on a free port, drives MiniBrowser over plain W3C WebDriver requests.
// MiniBrowser needs a display and a sound server: start this under tests/with_display.sh
// and tests/web/with_pipewire.sh (with no sound device at all, its web process was seen
// to crash as the music started).
//
// What WebDriver cannot do here, and so is not checked in this engine:
// - the sound: classic WebDriver has no way to run a script before the page's own, so
//   the tap on what the page sends to its speakers (tapSpeakers) cannot be put in place;
// - errors before the page has loaded: window.onerror and console.error are recorded
//   from the moment the page's load event has passed (WebDriver reads no console log).
//
// Usage: node tests/web/webkit.js SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER
// Prints one line per check and exits 1 when any failed.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const {serve} = require('./browser.js');
const {playThrough, pictureDrawn, checker, sleep, seed, runChecks} = require('./playthrough.js');

const [site, textProgram, artifacts] = process.argv.slice(2);
if (!artifacts) {
  console.error('usage: webkit.js SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER');
  process.exit(2);
}
const miniBrowser = process.env.TINDLEBAY_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const webDriver = process.env.TINDLEBAY_WEBKITWEBDRIVER || 'WebKitWebDriver';

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer();
  probe.on('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const {port} = probe.address();
    probe.close(() => resolve(port));
  });
});

/// One WebDriver session: request(method, path, body) on it, its value or a thrown error.
async function startSession(port) {
  const base = `http://127.0.0.1:${port}`;
  async function call(method, where, body) {
    const response = await fetch(base + where, {method, headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok)
      throw new Error(`WebDriver ${method} ${where}: ${answer.value && answer.value.message || response.status}`);
    return answer.value;
  }
  for (const end = Date.now() + 20000; ; await sleep(100)) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (error) {
      if (Date.now() > end) throw new Error(`WebKitWebDriver did not answer on port ${port}: ${error.message}`);
    }
  }
  const created = await call('POST', '/session', {capabilities: {alwaysMatch: {
    'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation']}}}});
  const at = `/session/${created.sessionId}`;
  return {request: (method, where = '', body) => call(method, at + where, body), end: () => call('DELETE', at)};
}

// WebDriver's key codes for the keys the play-through presses.
const keyCodes = {Enter: '\ue007', Escape: '\ue00c', Backspace: '\ue003'};

/// The play-through's adapter for a WebDriver session.
function webDriverEngine(session) {
  const evaluate = (fn, ...args) => session.request('POST', '/execute/sync',
    {script: `return (${fn}).apply(null, arguments);`, args});
  const keys = (values) => session.request('POST', '/actions', {actions: [{type: 'key', id: 'keyboard',
    actions: values.flatMap((value) => [{type: 'keyDown', value}, {type: 'keyUp', value}, {type: 'pause', duration: 20}])}]});
  return {
    cannot: {sound: 'WebDriver runs no script before the page\'s own, so what the page sends to its speakers ' +
      'cannot be tapped'},
    evaluate,
    async waitFor(fn, timeout, ...args) {
      for (const end = Date.now() + timeout; Date.now() < end; await sleep(50)) {
        if (await evaluate(fn, ...args).catch(() => false)) return true;
      }
      return false;
    },
    press: (key) => keys([keyCodes[key]]),
    type: (text) => keys([...text]),
  };
}

// Records the page's errors into window.recordedProblems (read at the end).
function recordProblems() {
  if (window.recordedProblems) return;
  window.recordedProblems = [];
  window.addEventListener('error', (event) => window.recordedProblems.push(`page error: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) =>
    window.recordedProblems.push(`unhandled rejection: ${event.reason && event.reason.message || event.reason}`));
  const consoleError = console.error;
  console.error = (...parts) => {
    window.recordedProblems.push(`console error: ${parts.join(' ')}`);
    consoleError.apply(console, parts);
  };
}

async function main() {
  const server = await serve(site);
  const port = await freePort();
  const driver = spawn(webDriver, [`--port=${port}`, '--host=127.0.0.1'], {stdio: ['ignore', 'ignore', 'pipe']});
  let driverErrors = '';
  driver.stderr.on('data', (data) => { driverErrors += data; });
  const checks = checker('WebKitGTK: ');
  let session = null;
  try {
    session = await startSession(port);
    await session.request('POST', '/window/rect', {width: 1280, height: 800}).catch(() => {});
    await session.request('POST', '/url', {url: `${server.url}index.html?seed=${seed}`});
    const engine = webDriverEngine(session);
    await engine.evaluate(recordProblems);
    await playThrough(engine, {textProgram, check: checks, checkTitle: async () => {
      const picture = path.join(artifacts, 'webkit-title.png');
      fs.writeFileSync(picture, Buffer.from(await session.request('GET', '/screenshot'), 'base64'));
      const drawn = pictureDrawn(picture);
      checks.check(drawn.ok, 'the title is drawn', drawn.detail);
    }});
    const problems = await engine.evaluate(() => window.recordedProblems);
    checks.check(problems.length === 0, 'no page error once loaded', problems.join('\n'));
  } catch (error) {
    checks.check(false, 'the session ran', `${error.stack || error}\n${driverErrors.slice(-2000)}`);
  } finally {
    if (session) await session.end().catch(() => {});
    driver.kill();
    await server.close();
  }
  return checks;
}

runChecks(main);
