// Two builds of the site side by side: the time from navigation to each one's first
// drawn frame (the title) over loopback, in headless Chromium, a fresh browser for
// every load, the two taken in turn (and in the other order every second round), so
// that both see the same machine. For a change that only moves the first frame by a
// few per cent, which two runs of first_frame.js taken apart cannot show. A benchmark,
// not a test: it prints figures.
//
// Usage: NODE_PATH=<web-test-deps>/node_modules node bench/web/compare_sites.js SITE_A SITE_B [ROUNDS]
'use strict';
const path = require('path');
const {serve, launchChromium} = require(path.join(__dirname, '../../tests/web/browser.js'));

const [first, second, roundsText] = process.argv.slice(2);
if (!second) {
  console.error('usage: compare_sites.js SITE_A SITE_B [ROUNDS]');
  process.exit(2);
}
const sites = [first, second];
const rounds = Number(roundsText || 11);

async function firstFrame(url) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${url}index.html`, {waitUntil: 'domcontentloaded', timeout: 120000});
    await page.waitForFunction(() => window.tindlebayFirstFrame !== undefined, {timeout: 120000, polling: 10});
    return await page.evaluate(() => window.tindlebayFirstFrame);
  } finally {
    await browser.close();
  }
}

const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];

async function main() {
  const servers = [];
  for (const site of sites)
    servers.push(await serve(site));
  const times = [[], []];
  try {
    for (let round = 0; round < rounds; ++round)
      for (const k of round % 2 ? [1, 0] : [0, 1])
        times[k].push(await firstFrame(servers[k].url));
  } finally {
    for (const server of servers)
      await server.close();
  }
  sites.forEach((site, k) => console.log(`${site}: median ${median(times[k]).toFixed(0)} ms ` +
                                         `(${times[k].map((t) => t.toFixed(0)).join(' ')})`));
  console.log(`second / first: ${(median(times[1]) / median(times[0])).toFixed(3)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
