// window.TindlebayMusic as the game uses it, in a live AudioContext in headless
// Chromium: open() with the shipped patches and a table set by setCell stays silent
// until the first key, plays after it, falls silent when the table is emptied, plays
// again when cells are set, and stops for good on close(). The sound is read from what
// reaches the audio destination (every connection to it also feeds an analyser), not
// from the music's own state.
//
//   NODE_PATH=<web-test-deps>/node_modules node tests/web/music-live.js SITE_DIR DATA_DIR
//
// SITE_DIR holds the music files (build-web/site); DATA_DIR the shipped synthPatches/
// and pitches/ (a native build folder or data/).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launchChromium, watchedPage, tapSpeakers, speakerPeakOver} = require('./browser.js');
const {musicSettings} = require('./music-files.js');

function fail(message) {
  console.error('music-live: ' + message);
  process.exit(1);
}

async function main() {
  const [siteDir, dataDir] = process.argv.slice(2);
  if (!siteDir || !dataDir)
    fail('usage: node tests/web/music-live.js SITE_DIR DATA_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlebay-music-live-'));
  const steps = [];
  try {
    for (const name of fs.readdirSync(siteDir).filter((name) => name.startsWith('music')))
      fs.copyFileSync(path.join(siteDir, name), path.join(work, name));
    fs.writeFileSync(path.join(work, 'index.html'), '<!doctype html><meta charset="utf-8"><title>music</title>' +
      '<link rel="icon" href="data:,"><script src="music.js"></script>');
    const settings = musicSettings(dataDir, 'c-major-pentatonic.txt');
    const server = await serve(work);
    const browser = await launchChromium();
    try {
      const page = await watchedPage(browser);
      await page.evaluateOnNewDocument(tapSpeakers);
      await page.goto(server.url, {waitUntil: 'load'});
      const loudest = (milliseconds) => speakerPeakOver(page, milliseconds);
      const check = (what, ok, level) => steps.push({what, ok, level});

      check('supported in Chromium', await page.evaluate(() => window.TindlebayMusic.unsupported() === null), '');
      // A bass note on every step, pad and hi on some: sound on every step of the loop.
      await page.evaluate(async (settings) => {
        for (let step = 0; step < 16; ++step)
          window.TindlebayMusic.setCell(0, step, step % 8);
        const ready = window.TindlebayMusic.open(settings);
        window.TindlebayMusic.setCell(1, 0, 2);
        window.TindlebayMusic.setCell(2, 4, 5);
        await ready;
      }, settings);
      let level = await loudest(1500);
      check('silent before the first key', level === 0, level);

      await page.keyboard.press('KeyA');
      level = await loudest(1500);
      check('plays after the first key', level > 0.01, level);

      await page.evaluate(async () => {
        const {tracks, steps} = await window.TindlebayMusic.sizes();
        for (let track = 0; track < tracks; ++track)
          for (let step = 0; step < steps; ++step)
            window.TindlebayMusic.setCell(track, step, -1);
      });
      await loudest(2500); // the last notes ring out (the pad lasts a loop)
      level = await loudest(1000);
      check('silent once the table is empty', level === 0, level);

      await page.evaluate(() => window.TindlebayMusic.setCell(0, 3, 1));
      level = await loudest(2500);
      check('plays again when a cell is set', level > 0.01, level);

      await page.evaluate(() => window.TindlebayMusic.close());
      await loudest(300);
      level = await loudest(1000);
      check('silent after close()', level === 0, level);
      if (page.problems.length)
        check('no page error: ' + page.problems.join('; '), false, '');
    } finally {
      await browser.close();
      await server.close();
    }
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
  for (const step of steps)
    console.log(`music-live: ${step.ok ? 'ok  ' : 'FAIL'} ${step.what}${step.level === '' ? '' : ` (peak ${step.level})`}`);
  if (steps.some((step) => !step.ok))
    process.exit(1);
}

main().catch((error) => fail(error && error.stack || String(error)));
