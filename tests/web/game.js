// The game in headless Chromium, served from loopback as a static host would serve it:
// the play-through every engine runs (tests/web/playthrough.js) with the title against
// the Linux build's, then what only Chromium is asked here: keys within one frame, the
// ways in, and browsers without WebGL or AudioWorklet.
//
// Usage: node tests/web/game.js SITE_FOLDER TINDLEBAY_TEXT LINUX_TITLE_PNG ARTIFACT_FOLDER
// (NODE_PATH: the node_modules of scripts/web-test-deps.sh; ImageMagick's compare.)
// Prints one line per check and exits 1 when any failed.
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {serve, launchChromium, watchedPage, tapSpeakers, speakerPeakOver, saidParts, saidCount,
  announcementDiffers, recordSpoken} = require('./browser.js');
const {playThrough, puppeteerEngine, terminalBlocks, checker, sleep, seed, runChecks} = require('./playthrough.js');

const [site, textProgram, linuxTitle, artifacts] = process.argv.slice(2);
if (!artifacts) {
  console.error('usage: game.js SITE_FOLDER TINDLEBAY_TEXT LINUX_TITLE_PNG ARTIFACT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(artifacts, {recursive: true});

// The 1280 x 720 title against the Linux build's: every pixel within a colour distance of
// 2 % (ImageMagick's -fuzz). The two draw the same pictures through different GL paths
// (Mesa's fixed pipeline, emscripten's shaders on WebGL) whose blending rounds a level
// or two apart; measured: no channel more than 2 of 255 off, 45 % of pixels identical.
const titleFuzzPercent = 2;
const titleMaxPixels = 0;

const checks = checker();
const check = checks.check;

// Lets the test hold the page's animation frames, and so the game's: keys pressed
// while they are held all reach the game in the one frame that follows
// window.releaseFrames(). Before any of the page's scripts runs.
function holdableFrames() {
  const request = window.requestAnimationFrame.bind(window);
  let held = null;
  window.holdFrames = () => { held = held || []; };
  window.releaseFrames = () => {
    const waiting = held || [];
    held = null;
    for (const callback of waiting) request(callback);
  };
  window.requestAnimationFrame = (callback) => (held ? (held.push(callback), 0) : request(callback));
}

const story = (page) => page.$eval('#story', (element) => element.textContent);

// The live region's text after action and the announcement it brings (the same
// text said again counts).
async function storyAfter(page, action) {
  const before = await saidCount(page);
  await action();
  try {
    await page.waitForFunction((count) => Number(document.getElementById('story').dataset.said || 0) !== count,
      {timeout: 10000, polling: 50}, before);
  } catch (error) { /* compared by the caller */ }
  return story(page);
}

// '' when the live region now tells what tindlebay-text printed as block (see
// announcementDiffers; known: what it said before in this adventure).
const differsFromTerminal = async (page, block, known) => announcementDiffers(await saidParts(page), block, known);

async function typeCommand(page, line) {
  return storyAfter(page, async () => {
    await page.keyboard.type(line, {delay: 20});
    await page.keyboard.press('Enter');
  });
}

async function openGame(browser, server, query, width = 1280, height = 720, before = null) {
  const page = await watchedPage(browser);
  if (before) await page.evaluateOnNewDocument(before);
  await page.evaluateOnNewDocument(tapSpeakers);
  await page.evaluateOnNewDocument(holdableFrames);
  await page.setViewport({width, height});
  await page.goto(`${server.url}index.html${query}`);
  await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
    {timeout: 60000, polling: 50});
  return page;
}

// The font's atlas in the site's glyph pack against the one tindlebay-font-atlas (built
// beside tindlebay-text) writes: the page draws its text from the same atlas as the
// Linux build, to the byte.
function fontAtlasDiffers() {
  const name = 'fonts/MarsNeedsCunnilingus.ttf.48.atlas';
  const pack = fs.readFileSync(path.join(site, 'tindlebay-glyphs.data'));
  const end = pack.indexOf(10);
  let offset = end + 1;
  let fromSite = null;
  for (const [file, size] of JSON.parse(pack.subarray(0, end).toString())) {
    if (file === name)
      fromSite = pack.subarray(offset, offset + size);
    offset += size;
  }
  if (!fromSite)
    return `the glyph pack has no ${name}`;
  const linuxAtlas = path.join(artifacts, 'linux-font.atlas');
  const made = spawnSync(path.join(path.dirname(textProgram), 'tindlebay-font-atlas'),
    [path.join(__dirname, '..', '..', 'data', 'fonts', 'MarsNeedsCunnilingus.ttf'), '48', linuxAtlas],
    {encoding: 'utf8'});
  if (made.status !== 0)
    return `tindlebay-font-atlas failed: ${made.stderr || made.error}`;
  const fromLinux = fs.readFileSync(linuxAtlas);
  return Buffer.compare(fromSite, fromLinux) === 0 ? '' :
    `the site's atlas (${fromSite.length} bytes) differs from the Linux build's (${fromLinux.length} bytes)`;
}

async function main() {
  const atlasDiffers = fontAtlasDiffers();
  check(!atlasDiffers, "the page's font atlas is the Linux build's", atlasDiffers);
  const server = await serve(site);
  const browser = await launchChromium();
  const problems = [];
  try {
    const blocks = terminalBlocks(textProgram, ['help']);

    // The play-through, with the title as the Linux build draws it.
    const page = await openGame(browser, server, `?seed=${seed}`);
    check(await page.$eval('#status', (element) => element.hidden), 'the loading indicator goes once the game runs');
    await playThrough(puppeteerEngine(page), {textProgram, check: checks, checkTitle: async () => {
      const webTitle = path.join(artifacts, 'web-title.png');
      await page.screenshot({path: webTitle});
      const compared = spawnSync('compare', ['-metric', 'AE', '-fuzz', `${titleFuzzPercent}%`, linuxTitle, webTitle,
        path.join(artifacts, 'title-difference.png')], {encoding: 'utf8'});
      const differing = Number(compared.stderr.trim().split(/\s/)[0]);
      check(compared.status !== 2 && differing <= titleMaxPixels,
        `title matches the Linux build's (${differing} of 921600 pixels off by more than ${titleFuzzPercent} %)`,
        compared.stderr.trim());
    }});
    // After Escape on the title (the play-through's last step): the page sets the stale
    // picture apart and offers a way back, which Return on it takes.
    const ended = await page.evaluate(() => ({
      said: document.getElementById('story').textContent,
      shown: document.getElementById('ended').hidden ? '' : document.getElementById('ended').innerText,
      focused: document.activeElement.id,
      canvasOpacity: Number(getComputedStyle(document.getElementById('canvas')).opacity),
      notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
    }));
    check(/game has ended/.test(ended.said) && /game has ended/.test(ended.shown) && /Play again/.test(ended.shown) &&
      ended.focused === 'play-again' && ended.canvasOpacity < 0.5 && !ended.notice,
    'Escape on the title ends the game: said, the picture dimmed, "Play again" focused and nothing over it',
    JSON.stringify(ended));
    await Promise.all([page.waitForNavigation({timeout: 20000}).catch(() => {}), page.keyboard.press('Enter')]);
    const reloaded = await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50}).then(() => true, () => false);
    check(reloaded, 'Return on "Play again" opens the title again');
    problems.push(...page.problems);
    await page.close();

    // Escape and Return within one frame: the adventure is left and a new one begun
    // with no frame on the title, and the live region tells the new one. Both have run
    // one command ("help" is typed in that same frame), so only the adventure's
    // identity tells them apart.
    const again = await openGame(browser, server, `?seed=${seed}`);
    await storyAfter(again, () => again.keyboard.press('Enter'));
    const left = await typeCommand(again, 'go north');
    await again.evaluate(() => window.holdFrames());
    await sleep(200); // a frame asked for before the hold still runs
    await again.keyboard.press('Escape');
    await again.keyboard.press('Enter');
    await again.keyboard.type('help', {delay: 20});
    await again.keyboard.press('Enter');
    await storyAfter(again, () => again.evaluate(() => window.releaseFrames()));
    // tindlebay-text: the adventure over, Return, a new one and its answer to "help".
    const expected = terminalBlocks(textProgram, ['go north', 'exit', '', 'help'])[4];
    const renewed = await differsFromTerminal(again, expected, {});
    check(!renewed, 'a new adventure begun in the frame that left the last one is told', `${left} ${renewed}`);
    problems.push(...again.problems);
    await again.close();

    // The live region says each command's result once, what is new in it: the answer
    // first, the room when the player moved, the inventory when it changed; a repeated
    // answer is said again.
    const told = await openGame(browser, server, `?seed=${seed}`, 1280, 720, recordSpoken);
    await storyAfter(told, () => told.keyboard.press('Enter'));
    const spoken = () => told.evaluate(() => window.spoken.length);
    const steps = ['help', 'help', 'go west', 'go west', 'go north', 'take duck'];
    const stepBlocks = terminalBlocks(textProgram, steps);
    const toldKnown = {};
    await differsFromTerminal(told, stepBlocks[0], toldKnown);
    const kinds = [];
    for (let i = 0; i < steps.length; ++i) {
      const count = await spoken();
      await typeCommand(told, steps[i]);
      await sleep(300); // room for a second announcement, which must not come
      const differs = await differsFromTerminal(told, stepBlocks[i + 1], toldKnown);
      check(!differs && (await spoken()) === count + 1, `"${steps[i]}" is said once, as tindlebay-text prints it`,
        `spoken ${(await spoken()) - count} times ${differs}`);
      kinds.push((await saidParts(told)).map((part) => part.kind).join('+'));
    }
    check(JSON.stringify(kinds) === JSON.stringify(['answer', 'answer', 'answer', 'answer', 'room', 'room+inventory']),
      'only what is new is said: a repeated answer again, the room when the player moved', JSON.stringify(kinds));
    problems.push(...told.problems);
    await told.close();

    // A click starts the adventure too; the canvas fills the window and follows it.
    const clicked = await openGame(browser, server, `?seed=${seed}`, 900, 600);
    const size = () => clicked.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
    check(JSON.stringify(await size()) === '[900,600,900,600]', 'the canvas fills the window', await size());
    await clicked.setViewport({width: 700, height: 500});
    await sleep(500);
    check(JSON.stringify(await size()) === '[700,500,700,500]', 'the canvas follows a resized window', await size());
    await storyAfter(clicked, () => clicked.mouse.click(350, 250));
    const byClick = await differsFromTerminal(clicked, blocks[0], {});
    check(!byClick, 'a mouse click starts the adventure', byClick);
    problems.push(...clicked.problems);
    await clicked.close();

    // So does a gamepad button (the browser shows the gamepad once it is pressed).
    const pad = await watchedPage(browser);
    await pad.evaluateOnNewDocument(() => {
      window.padPressed = false;
      const button = () => ({pressed: window.padPressed, touched: window.padPressed, value: window.padPressed ? 1 : 0});
      navigator.getGamepads = () => (window.padPressed ? [{id: 'test pad', index: 0, connected: true,
        mapping: 'standard', timestamp: performance.now(), axes: [0, 0, 0, 0],
        buttons: Array.from({length: 16}, button)}, null, null, null] : [null, null, null, null]);
    });
    await pad.setViewport({width: 1280, height: 720});
    await pad.goto(`${server.url}index.html?seed=${seed}`);
    await pad.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    await storyAfter(pad, () => pad.evaluate(() => { window.padPressed = true; }));
    const byPad = await differsFromTerminal(pad, blocks[0], {});
    check(!byPad, 'a gamepad button starts the adventure', byPad);
    problems.push(...pad.problems);
    await pad.close();

    // A browser without WebGL gets a message instead of the game: one that lacks it is
    // told at once and spared the download; one that has it switched off is told when
    // the game's canvas refuses it, and the game stops there. One without AudioWorklet
    // gets a message and the game without sound.
    for (const [how, lacking, loaded] of [
      ['lacks WebGL', () => { delete window.WebGLRenderingContext; }, false],
      ['has WebGL switched off', () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
        };
      }, true],
    ]) {
      const noWebgl = await watchedPage(browser);
      await noWebgl.evaluateOnNewDocument(lacking);
      await noWebgl.goto(`${server.url}index.html`);
      await noWebgl.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 20000}).catch(() => {});
      if (loaded)
        await noWebgl.waitForFunction(() => window.Module && Module.calledRun, {timeout: 30000}).catch(() => {});
      await sleep(500);
      const shown = await noWebgl.evaluate(() => ({
        notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
        story: document.getElementById('story').textContent,
        script: !!document.querySelector('script[src="tindlebay.js"]'),
      }));
      check(/draws with WebGL/.test(shown.notice) && !/could not start/.test(shown.notice) && shown.story === '' &&
        shown.script === loaded, `a browser that ${how} is told so, and no title shows` +
        (loaded ? '' : ' (the game is not loaded there)'), JSON.stringify(shown));
      problems.push(...noWebgl.problems);
      await noWebgl.close();
    }

    const noWorklet = await watchedPage(browser);
    await noWorklet.evaluateOnNewDocument(() => { delete window.AudioWorkletNode; });
    await noWorklet.goto(`${server.url}index.html`);
    await noWorklet.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    const workletNotice = await noWorklet.$eval('#notice', (element) => element.hidden ? '' : element.textContent);
    check(/AudioWorklet.*without music/.test(workletNotice), 'a browser without AudioWorklet is told the game plays without music',
      workletNotice);
    problems.push(...noWorklet.problems);
    await noWorklet.close();

    // Music that cannot start after all gives one line, and the game plays on; a game
    // that cannot start says so, not that it has ended. Each from a copy of the site
    // with a file taken away (the browser's report of the missing file is expected).
    const siteWithout = (name) => {
      const copy = path.join(artifacts, `site-without-${name}`);
      fs.rmSync(copy, {recursive: true, force: true});
      fs.cpSync(site, copy, {recursive: true});
      for (const file of fs.readdirSync(copy).filter((file) => file.startsWith(name)))
        fs.rmSync(path.join(copy, file));
      return copy;
    };
    const missing = (problem) => /Failed to load resource/.test(problem);
    const silentCases = [
      {what: 'without the music module', site: siteWithout('music-engine')},
      {what: 'without AudioContext', site, before: () => { delete window.AudioContext; delete window.webkitAudioContext; }},
    ];
    for (const silent of silentCases) {
      const other = silent.site === site ? server : await serve(silent.site);
      const quiet = await watchedPage(browser);
      if (silent.before) await quiet.evaluateOnNewDocument(silent.before);
      await quiet.goto(`${other.url}index.html?seed=${seed}`);
      await quiet.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 30000}).catch(() => {});
      await quiet.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
        {timeout: 60000, polling: 50}).catch(() => {});
      const line = await quiet.$eval('#notice', (element) => element.hidden ? '' : element.textContent);
      await storyAfter(quiet, () => quiet.keyboard.press('Enter'));
      const plays = await differsFromTerminal(quiet, blocks[0], {});
      check(/without music|plays silently/.test(line) && !line.includes('\n') && !plays,
        `a page ${silent.what} says in one line that the game plays without music, and it plays`, `${line} ${plays}`);
      problems.push(...quiet.problems.filter((problem) => !missing(problem)));
      await quiet.close();
      if (other !== server) await other.close();
    }

    const broken = await serve(siteWithout('tindlebay.data'));
    const failed = await watchedPage(browser);
    await failed.goto(`${broken.url}index.html`);
    await failed.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 30000}).catch(() => {});
    const failure = await failed.evaluate(() => ({
      notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
      loading: !document.getElementById('status').hidden,
    }));
    check(/could not start/.test(failure.notice) && !/ended/.test(failure.notice) && !failure.loading,
      'a game whose data file is missing says it could not start, and the loading message goes', JSON.stringify(failure));
    // The missing file's own report, and the loader's error about it, are expected there.
    problems.push(...failed.problems.filter((problem) => !missing(problem) && !/tindlebay\.data/.test(problem)));
    await failed.close();
    await broken.close();

    // The glyphs come in a pack of their own, after the title: held back here, the
    // title is still drawn and told; keys pressed meanwhile wait, and once the pack is
    // in they start the adventure and run their command as tindlebay-text does.
    const early = await watchedPage(browser);
    let releaseGlyphs;
    const glyphsHeld = new Promise((resolve) => { releaseGlyphs = resolve; });
    let glyphsAsked = false;
    await early.setRequestInterception(true);
    early.on('request', (request) => {
      if (!/\/tindlebay-glyphs\.data$/.test(request.url())) {
        request.continue();
        return;
      }
      glyphsAsked = true;
      glyphsHeld.then(() => request.continue());
    });
    await early.setViewport({width: 1280, height: 720});
    await early.goto(`${server.url}index.html?seed=${seed}`);
    const titleWithout = await early.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50}).then(() => true, () => false);
    await early.keyboard.press('Enter');
    await early.keyboard.type('help', {delay: 20});
    await early.keyboard.press('Enter');
    await sleep(500);
    const whileHeld = await story(early);
    check(titleWithout && glyphsAsked && /^Tindlebay\./.test(whileHeld),
      'the title shows before the glyphs arrive, and keys pressed then wait for them', `${glyphsAsked} ${whileHeld}`);
    await storyAfter(early, async () => releaseGlyphs());
    const afterGlyphs = await differsFromTerminal(early, blocks[1], {});
    check(!afterGlyphs, 'once the glyphs are in, the keys that waited start the adventure and run "help"', afterGlyphs);
    problems.push(...early.problems);
    await early.close();

    // Without the glyph pack the title stays, and the page says the game cannot start.
    const glyphless = await serve(siteWithout('tindlebay-glyphs'));
    const stuck = await watchedPage(browser);
    await stuck.goto(`${glyphless.url}index.html`);
    await stuck.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 30000}).catch(() => {});
    const stuckNotice = await stuck.$eval('#notice', (element) => element.hidden ? '' : element.textContent);
    check(/could not start.*pictures did not arrive/.test(stuckNotice) && /^Tindlebay\./.test(await story(stuck)),
      'a page whose glyph pack is missing keeps its title and says the game could not start', stuckNotice);
    problems.push(...stuck.problems.filter((problem) => !missing(problem)));
    await stuck.close();
    await glyphless.close();
  } finally {
    await browser.close();
    await server.close();
  }
  check(problems.length === 0, 'no page error or uncaught exception in the whole run', problems.join('\n'));
  return checks;
}

runChecks(main);
