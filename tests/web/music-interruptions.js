// The game's music after interruptions, in headless Chromium: the audio context is
// suspended, closed or its clock stopped from outside (as a call, a locked screen or a
// lost output device would), or the page hidden and shown again; the music is back
// after the next key or tap, or when the page is shown. Before the first gesture
// nothing wakes it. A music that cannot load tells the page in one line.
//
// Usage: node tests/web/music-interruptions.js SITE_FOLDER
// (NODE_PATH: the node_modules of scripts/web-test-deps.sh.) Exits 1 when a check failed.
'use strict';
const {KnownDevices} = require('puppeteer-core');
const {serve, launchChromium, watchedPage, tapSpeakers, speakerPeakOver} = require('./browser.js');
const {checker, sleep, seed, musicPeak, silentPeak, runChecks} = require('./playthrough.js');

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: music-interruptions.js SITE_FOLDER');
  process.exit(2);
}
const checks = checker();
const check = checks.check;

// Each context the page made, by its last state.
const lastStates = (page) => page.evaluate(() => window.audioContexts.map((seen) => seen.context.state));

// The page as the player sees it hidden (true) or shown again (false).
function setHidden(page, hidden) {
  return page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A key that counts as a gesture and leaves the command line as it was.
async function harmlessKey(page) {
  await page.keyboard.type('z');
  await page.keyboard.press('Backspace');
}

async function openGame(browser, server, device) {
  const page = await watchedPage(browser);
  await page.evaluateOnNewDocument(tapSpeakers);
  await page.evaluateOnNewDocument(() => {
    window.musicFailures = [];
    window.addEventListener('tindlebay-music-failed', (event) => window.musicFailures.push(event.detail));
  });
  if (device)
    await page.emulate(device);
  else
    await page.setViewport({width: 1280, height: 720});
  await page.goto(`${server.url}index.html?seed=${seed}`);
  await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
    {timeout: 60000, polling: 50});
  await page.waitForFunction(() => window.audioContexts.length > 0, {timeout: 20000}).catch(() => {});
  return page;
}

// Whether music is heard within a few seconds.
async function musicBack(page, what) {
  await page.waitForFunction(() => window.audioContexts.some((seen) => seen.context.state === 'running'),
    {timeout: 10000, polling: 50}).catch(() => {});
  const peak = await speakerPeakOver(page, 3000);
  check(peak > musicPeak, `${what} (peak ${peak.toFixed(3)}; contexts ${JSON.stringify(await lastStates(page))})`);
}

async function main() {
  const server = await serve(site);
  const browser = await launchChromium();
  const problems = [];
  try {
    const page = await openGame(browser, server);
    // Hidden and shown on the title, before any gesture: still nothing runs.
    await setHidden(page, true);
    await setHidden(page, false);
    await sleep(500);
    check((await lastStates(page)).every((state) => state === 'suspended'),
      'the page shown again before the first key starts no sound', JSON.stringify(await lastStates(page)));
    await page.keyboard.press('Enter');
    await musicBack(page, 'music after the first key');

    // Suspended from outside: silent until the next key.
    await page.evaluate(() => Promise.all(window.audioContexts.map((seen) => seen.context.suspend())));
    check(await speakerPeakOver(page, 500) < silentPeak, 'silence while the context is suspended from outside');
    await harmlessKey(page);
    await musicBack(page, 'music back after a key once the context was suspended from outside');

    // Hidden (the browser suspends the sound), then shown: back with no gesture.
    await setHidden(page, true);
    await page.evaluate(() => Promise.all(window.audioContexts.map((seen) => seen.context.suspend())));
    await setHidden(page, false);
    await musicBack(page, 'music back when the page is shown again');

    // Closed from outside: a new context, fed the whole step table, after the next key.
    const made = (await lastStates(page)).length;
    await page.evaluate(() => Promise.all(window.audioContexts.map((seen) => seen.context.close())));
    await harmlessKey(page);
    await musicBack(page, 'music back after a key once the context was closed from outside');
    check((await lastStates(page)).length === made + 1, 'the closed context is replaced by one new one',
      JSON.stringify(await lastStates(page)));

    // A context that says it runs with a clock standing still (its device gone).
    const before = await lastStates(page);
    await page.evaluate(() => {
      const seen = window.audioContexts[window.audioContexts.length - 1];
      const stopped = seen.context.currentTime;
      Object.defineProperty(seen.context, 'currentTime', {get: () => stopped});
    });
    await harmlessKey(page);
    await sleep(2500);
    const after = await lastStates(page);
    check(after.length === before.length + 1 && after[before.length - 1] === 'closed' &&
      after[after.length - 1] === 'running', 'a context whose clock stopped is replaced after a key',
      JSON.stringify(after));
    await musicBack(page, 'music from the replacing context');
    check((await page.evaluate(() => window.musicFailures)).length === 0, 'no music failure reported');
    problems.push(...page.problems);
    await page.close();

    // A phone: suspended from outside, back after a tap.
    const phone = await openGame(browser, server, KnownDevices['Pixel 5']);
    await phone.touchscreen.tap(200, 400);
    await musicBack(phone, 'on a phone, music after the first tap');
    await phone.evaluate(() => Promise.all(window.audioContexts.map((seen) => seen.context.suspend())));
    await phone.touchscreen.tap(200, 400);
    await musicBack(phone, 'on a phone, music back after a tap once the context was suspended');
    problems.push(...phone.problems);
    await phone.close();

    // An engine module that does not load: the page is told why, in one line, by the
    // event and by TindlebayMusic.onfailure.
    const broken = await watchedPage(browser);
    await broken.setRequestInterception(true);
    broken.on('request', (request) => (/music-engine.*\.wasm$/.test(request.url())
      ? request.respond({status: 404, body: ''}) : request.continue()));
    await broken.evaluateOnNewDocument(() => {
      window.musicFailures = [];
      window.addEventListener('tindlebay-music-failed', (event) => window.musicFailures.push(event.detail));
      document.addEventListener('DOMContentLoaded', () => {
        window.TindlebayMusic.onfailure = (text) => { window.failureCalled = text; };
      });
    });
    await broken.goto(`${server.url}index.html?seed=${seed}`);
    await broken.waitForFunction(() => window.musicFailures.length > 0, {timeout: 20000}).catch(() => {});
    const told = await broken.evaluate(() => [window.musicFailures, window.failureCalled]);
    check(told[0].length === 1 && /music-engine.*404/.test(told[0][0]) && !told[0][0].includes('\n') &&
      told[1] === told[0][0], 'a music engine that does not load is reported once, in one line', JSON.stringify(told));
    await broken.close();
  } finally {
    await browser.close();
    await server.close();
  }
  check(problems.length === 0, 'no page error or uncaught exception', problems.join('\n'));
  return checks;
}

runChecks(main);
