// The page against the accessibility rules auditors use: axe-core in headless Chromium
// on the title, the adventure and the ended page, and on the title and adventure of a
// phone. Any violation fails, with the rule, its help and the elements it names.
//
// Usage: node tests/web/axe.js SITE_FOLDER   (NODE_PATH: scripts/web-test-deps.sh's node_modules)
'use strict';
const fs = require('fs');
const {KnownDevices} = require('puppeteer-core');
const {serve, launchChromium, watchedPage, saidCount} = require('./browser.js');
const {checker, sleep, runChecks} = require('./playthrough.js');

const site = process.argv[2];
if (!site) {
  console.error('usage: axe.js SITE_FOLDER');
  process.exit(2);
}
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const checks = checker();
const check = checks.check;

// The rules axe finds broken on page as it is now, one line each.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object')))
    await page.addScriptTag({content: axeSource});
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations.map((rule) =>
    `${rule.id} (${rule.help}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`));
  return found;
}

async function audit(page, what) {
  const found = await violations(page);
  check(found.length === 0, `axe finds no violation on ${what}`, '\n  ' + found.join('\n  '));
}

// Waits for the next thing the page says after action.
async function afterAnnouncement(page, action) {
  const before = await saidCount(page);
  await action();
  await page.waitForFunction((count) => Number(document.getElementById('story').dataset.said || 0) !== count,
    {timeout: 20000, polling: 50}, before);
}

async function main() {
  const server = await serve(site);
  const browser = await launchChromium();
  const problems = [];
  try {
    const page = await watchedPage(browser);
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${server.url}index.html?seed=7`);
    await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    await audit(page, 'the title');
    await afterAnnouncement(page, () => page.keyboard.press('Enter'));
    await audit(page, 'the adventure');
    await page.keyboard.type('exit\n', {delay: 20});
    await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 20000, polling: 50});
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 20000});
    await audit(page, 'the ended page');
    problems.push(...page.problems);
    await page.close();

    const phone = await watchedPage(browser);
    await phone.emulate(KnownDevices['Pixel 5']);
    await phone.goto(`${server.url}index.html?seed=7`);
    await phone.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    await audit(phone, 'the title on a phone (Pixel 5)');
    await afterAnnouncement(phone, () => phone.touchscreen.tap(100, 200));
    await audit(phone, 'the adventure on a phone (Pixel 5)');
    problems.push(...phone.problems);
    await phone.close();
  } finally {
    await browser.close();
    await server.close();
  }
  check(problems.length === 0, 'no page error or uncaught exception', problems.join('\n'));
  return checks;
}

runChecks(main);
