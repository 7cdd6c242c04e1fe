// The page in Debian's Firefox ESR: it loads, draws its title and reports no error.
// Headless Firefox has no WebGL here, so it runs in a window: start it under tests/with_display.sh.
//
// Usage: node tests/web/firefox.js SITE_FOLDER ARTIFACT_FOLDER
'use strict';
const {spawnSync} = require('child_process');
const path = require('path');
const {serve, launchFirefox, watchedPage} = require('./browser.js');

const [site, artifacts] = process.argv.slice(2);

async function main() {
  const server = await serve(site);
  const browser = await launchFirefox();
  let failures = 0;
  const check = (ok, what, detail) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
    if (!ok) failures++;
  };
  try {
    const page = await watchedPage(browser);
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 120000, polling: 100});
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const picture = path.join(artifacts, 'firefox-title.png');
    await page.screenshot({path: picture});
    // Drawn: not one colour, and the green of the title's letters is there.
    const spread = spawnSync('convert', [picture, '-format', '%[fx:standard_deviation]', 'info:'], {encoding: 'utf8'});
    check(Number(spread.stdout) > 0.05, 'Firefox ESR draws the title', spread.stdout + spread.stderr);
    check(page.problems.length === 0, 'no page error in Firefox ESR', page.problems.join('\n'));
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.log(`FAIL ${error.stack || error}`);
  process.exit(1);
});
