// Time from navigation to the game's first drawn frame in headless Chromium, the site
// served over loopback with no special headers (a benchmark, not a test: it prints
// figures). Each run is a fresh browser, so nothing comes from its cache.
//
// Usage: NODE_PATH=<web-test-deps>/node_modules node bench/web/first_frame.js [SITE_FOLDER] [RUNS]
'use strict';
const path = require('path');
const {serve, launchChromium} = require(path.join(__dirname, '../../tests/web/browser.js'));

const site = process.argv[2] || 'build-web/site';
const runs = Number(process.argv[3] || 5);

async function once(server) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${server.url}index.html`);
    for (const end = Date.now() + 120000; Date.now() < end;) {
      const time = await page.evaluate(() => window.tindlebayFirstFrame);
      if (time !== undefined)
        return time;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    throw new Error('no frame drawn within two minutes');
  } finally {
    await browser.close();
  }
}

async function main() {
  const server = await serve(site);
  const times = [];
  try {
    for (let i = 0; i < runs; ++i) {
      times.push(await once(server));
      console.log(`run ${i + 1}: ${times[i].toFixed(0)} ms`);
    }
  } finally {
    await server.close();
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to first drawn frame over ${runs} runs: median ${times[runs >> 1].toFixed(0)} ms, ` +
              `fastest ${times[0].toFixed(0)} ms, slowest ${times[runs - 1].toFixed(0)} ms`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
