// The play-through (tests/web/playthrough.js) in Debian's Firefox ESR, driven over
// WebDriver BiDi. Headless Firefox has no WebGL here, so it runs in a window, and its
// sound needs a sound server: start it under tests/with_display.sh and
// tests/web/with_pipewire.sh (Firefox then plays through ALSA's default device, which
// that script points at its private PipeWire).
//
// Usage: node tests/web/firefox.js SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER
// Prints one line per check and exits 1 when any failed.
'use strict';
const path = require('path');
const {serve, launchFirefox, watchedPage, tapSpeakers} = require('./browser.js');
const {playThrough, puppeteerEngine, pictureDrawn, checker, seed, runChecks} = require('./playthrough.js');

const [site, textProgram, artifacts] = process.argv.slice(2);
if (!artifacts) {
  console.error('usage: firefox.js SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER');
  process.exit(2);
}

async function main() {
  const server = await serve(site);
  // Firefox's own choice of backend would be PulseAudio, which the private server does
  // not offer; its ALSA backend reaches it.
  const browser = await launchFirefox({extraPrefsFirefox: {'media.cubeb.backend': 'alsa'}});
  const checks = checker('Firefox ESR: ');
  try {
    const page = await watchedPage(browser);
    await page.evaluateOnNewDocument(tapSpeakers);
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${server.url}index.html?seed=${seed}`);
    await playThrough(puppeteerEngine(page), {textProgram, check: checks, checkTitle: async () => {
      const picture = path.join(artifacts, 'firefox-title.png');
      await page.screenshot({path: picture});
      const drawn = pictureDrawn(picture);
      checks.check(drawn.ok, 'the title is drawn', drawn.detail);
    }});
    checks.check(page.problems.length === 0, 'no page error', page.problems.join('\n'));
  } finally {
    await browser.close();
    await server.close();
  }
  return checks;
}

runChecks(main);
