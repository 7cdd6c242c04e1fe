// The game on phones, in headless Chromium's device emulation (a Pixel in portrait, an
// iPhone in landscape): a tap raises the keyboard (focuses an editable field) and starts
// the sound; text sent as soft keyboards send it, and as a desktop keyboard does, gives
// the answers tindlebay-text gives to the same lines; a long paste; the controls for
// the keys a phone lacks; and a canvas drawn at the screen's pixel density that follows
// what the keyboard leaves of the screen.
//
// Usage: node tests/web/phone.js SITE_FOLDER TINDLEBAY_TEXT
// (NODE_PATH: the node_modules of scripts/web-test-deps.sh.)
// Prints one line per check and exits 1 when any failed.
'use strict';
const {KnownDevices} = require('puppeteer-core');
const {serve, launchChromium, watchedPage, tapSpeakers, saidParts, saidCount, announcementDiffers} = require('./browser.js');
const {checker, sleep, terminalBlocks, runChecks} = require('./playthrough.js');

const [site, textProgram] = process.argv.slice(2);
if (!textProgram) {
  console.error('usage: phone.js SITE_FOLDER TINDLEBAY_TEXT');
  process.exit(2);
}

const seed = 7;

const checks = checker();
const check = checks.check;


const story = (page) => page.$eval('#story', (element) => element.textContent);

// The live region's text after action's announcement (the same text said again counts).
async function storyAfter(page, action, timeout = 10000) {
  const before = await saidCount(page);
  await action();
  try {
    await page.waitForFunction((count) => Number(document.getElementById('story').dataset.said || 0) !== count,
      {timeout, polling: 50}, before);
  } catch (error) { /* compared by the caller */ }
  return story(page);
}

// The ways text reaches the page, each ending its line with Return its own way.
const cdp = (page, method, params) => page.target().createCDPSession()
  .then((session) => session.send(method, params).finally(() => session.detach()));
const insertText = (page, text) => cdp(page, 'Input.insertText', {text});
// Android Chrome's soft keyboard: a keydown of keyCode 229 (its keyup too), then the text.
async function unidentifiedKey(page, text) {
  const key = {windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified', code: ''};
  await cdp(page, 'Input.dispatchKeyEvent', {type: 'rawKeyDown', ...key});
  await insertText(page, text);
  await cdp(page, 'Input.dispatchKeyEvent', {type: 'keyUp', ...key});
}
// A word built up by an input method, a slip in it taken back, then committed.
async function composeWord(page, steps) {
  for (const text of steps)
    await cdp(page, 'Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
  await insertText(page, steps[steps.length - 1]);
}
// A deletion backwards from a soft keyboard, where the field holds nothing.
const deleteBackward = (page) => page.$eval('#command-line', (field) => field.dispatchEvent(
  new InputEvent('beforeinput', {inputType: 'deleteContentBackward', bubbles: true, cancelable: true})));

// Each row: how it is sent, and the line tindlebay-text is given for it (what the
// game's keys can type of it: lower case, no other characters).
const inputs = [
  {how: 'inserted text, then a line break', line: 'help',
    send: async (page) => { await insertText(page, 'help'); await insertText(page, '\n'); }},
  {how: 'keydown 229 then input, letter by letter', line: 'go north',
    send: async (page) => {
      for (const character of 'go north') await unidentifiedKey(page, character);
      await unidentifiedKey(page, '\n');
    }},
  {how: 'a composition with a slip, committed', line: 'go east',
    send: async (page) => {
      await composeWord(page, ['g', 'go', 'go e', 'go ex', 'go e', 'go ea', 'go eas', 'go east']);
      await insertText(page, '\n');
    }},
  {how: 'deletion backwards of typed text', line: 'take (-.)0123456789',
    send: async (page) => {
      await insertText(page, 'take (-.)0123456789qz');
      await deleteBackward(page);
      await deleteBackward(page);
      await insertText(page, '\n');
    }},
  {how: 'capitals and characters the game cannot type, and the line break, in one insertion', line: 'take (ab)-cd',
    send: (page) => insertText(page, 'Take (AB)!-"cd"?\n')},
  {how: 'a desktop keyboard (keydown, keypress and input for each key)', line: 'take desk',
    send: async (page) => {
      await page.keyboard.type('take deskq', {delay: 10});
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
    }},
];
// A paste far longer than the keys a frame takes (and than SDL's event queue holds).
const pasted = 'take ' + 'abcdefghij'.repeat(1500);

async function openPhone(browser, server, device) {
  const page = await watchedPage(browser);
  await page.evaluateOnNewDocument(tapSpeakers);
  await page.emulate(device);
  await page.goto(`${server.url}index.html?seed=${seed}`);
  await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
    {timeout: 60000, polling: 50});
  return page;
}

// The canvas's CSS box and backing store, and what the game was told to draw at.
const canvasSize = (page) => page.$eval('#canvas', (canvas) => {
  const box = canvas.getBoundingClientRect();
  return {left: box.left, top: box.top, width: box.width, height: box.height,
    pixelsWide: canvas.width, pixelsHigh: canvas.height, ratio: window.devicePixelRatio};
});
const backingOf = (size, ratio) => [Math.round(size.width * ratio), Math.round(size.height * ratio)];

const visible = (page, selector) => page.$eval(selector, (element) => {
  const box = element.getBoundingClientRect();
  return getComputedStyle(element).display !== 'none' && box.width > 0 && box.height > 0;
});

async function tapOn(page, selector) {
  const box = await page.$eval(selector, (element) => {
    const rect = element.getBoundingClientRect();
    return {x: rect.left + rect.width / 2, y: rect.top + rect.height / 2};
  });
  await page.touchscreen.tap(box.x, box.y);
}

async function playOn(browser, server, name, blocks) {
  const device = KnownDevices[name];
  const page = await openPhone(browser, server, device);
  const {width, height} = device.viewport;

  // Sharp: the backing store is the CSS size times the screen's ratio.
  await sleep(300);
  let size = await canvasSize(page);
  check(size.width === width && size.height === height &&
    JSON.stringify([size.pixelsWide, size.pixelsHigh]) === JSON.stringify(backingOf(size, device.viewport.deviceScaleFactor)),
  `${name}: the canvas fills the screen, its backing store at ${device.viewport.deviceScaleFactor}x`, JSON.stringify(size));

  // What a phone lacks is on the page.
  check(await visible(page, '#tap-hint'), `${name}: the title shows "tap to play"`);
  for (const control of ['#touch-escape', '#touch-keyboard']) {
    const box = await page.$eval(control, (element) => element.getBoundingClientRect().toJSON());
    check(box.width >= 44 && box.height >= 44, `${name}: ${control} is at least 44 px square`, JSON.stringify(box));
  }

  // A tap starts the adventure and its sound, and focuses a field that takes text (a phone
  // raises its keyboard only for a focus a tap gives).
  await page.$eval('#command-line', (field) => field.blur());
  await storyAfter(page, () => tapOn(page, '#canvas'));
  const known = {};
  const begun = announcementDiffers(await saidParts(page), blocks[0], known);
  check(!begun, `${name}: a tap starts the adventure`, begun);
  const focused = await page.evaluate(() => {
    const element = document.activeElement;
    return {id: element.id, editable: element.matches('textarea, input') && !element.readOnly && !element.disabled};
  });
  check(focused.editable && focused.id === 'command-line', `${name}: the tap focuses the command field`, JSON.stringify(focused));
  await page.waitForFunction(() => window.audioContexts.length > 0 &&
    window.audioContexts.every((seen) => seen.context.state === 'running'), {timeout: 10000}).catch(() => {});
  check(await page.evaluate(() => window.audioContexts.length > 0 &&
    window.audioContexts.every((seen) => seen.context.state === 'running')), `${name}: the tap starts the sound`);
  check(!(await visible(page, '#tap-hint')), `${name}: the hint goes with the title`);

  // Text as soft keyboards and a desktop keyboard send it.
  for (let i = 0; i < inputs.length; ++i) {
    await storyAfter(page, () => inputs[i].send(page));
    const differs = announcementDiffers(await saidParts(page), blocks[i + 1], known);
    check(!differs, `${name}: ${inputs[i].how}: "${inputs[i].line}" answered as tindlebay-text answers it`, differs);
  }
  check(await page.$eval('#command-line', (field) => field.value) === '', `${name}: the field is emptied after each read`);

  // A long paste is typed whole, over frames.
  await storyAfter(page, () => insertText(page, pasted + '\n'), 120000);
  const pastedDiffers = announcementDiffers(await saidParts(page), blocks[inputs.length + 1], known);
  check(!pastedDiffers, `${name}: a paste of ${pasted.length} characters is typed whole`, pastedDiffers.slice(0, 400));

  // The keyboard comes back with its control; Escape's leaves the adventure, then ends the game.
  await page.$eval('#command-line', (field) => field.blur());
  await tapOn(page, '#touch-keyboard');
  check(await page.evaluate(() => document.activeElement.id) === 'command-line', `${name}: the keyboard control focuses the field`);
  const title = await storyAfter(page, () => tapOn(page, '#touch-escape'));
  check(/^Tindlebay\./.test(title), `${name}: the Escape control leaves the adventure`, title);
  await tapOn(page, '#touch-escape');
  await page.waitForFunction(() => document.body.classList.contains('ended'), {timeout: 10000}).catch(() => {});
  check(await page.evaluate(() => document.body.classList.contains('ended')), `${name}: on the title it ends the game`);
  await page.close();
  return page.problems;
}

// A canvas that follows the visual viewport (standing in for a keyboard that covers part
// of the screen) and the screen's ratio, and a mouse that maps to the backing store.
async function sizes(browser, server) {
  const page = await watchedPage(browser);
  await page.evaluateOnNewDocument(() => {
    const viewport = new EventTarget();
    Object.assign(viewport, {offsetLeft: 0, offsetTop: 0, scale: 1, width: window.innerWidth, height: window.innerHeight});
    window.fakeViewport = viewport;
    Object.defineProperty(window, 'visualViewport', {get: () => viewport});
  });
  const device = KnownDevices['Pixel 5'];
  await page.emulate(device);
  await page.goto(`${server.url}index.html?seed=${seed}`);
  await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
    {timeout: 60000, polling: 50});
  await page.evaluate(() => Object.assign(window.fakeViewport, {offsetTop: 40, width: 393, height: 420}));
  await sleep(500);
  let size = await canvasSize(page);
  check(size.top === 40 && size.width === 393 && size.height === 420 &&
    JSON.stringify([size.pixelsWide, size.pixelsHigh]) === JSON.stringify(backingOf(size, 3)),
  'the canvas covers the visual viewport left beside a keyboard, at 3x', JSON.stringify(size));

  // A change of ratio (zoom, another monitor), and the caps: the ratio at most 3, the
  // long side at most 4096 pixels.
  const ratios = [
    {viewport: {width: 393, height: 851}, ratio: 2, expected: 2},
    {viewport: {width: 393, height: 851}, ratio: 4, expected: 3},
    {viewport: {width: 1920, height: 1080}, ratio: 3, expected: 4096 / 1920},
  ];
  for (const row of ratios) {
    await page.evaluate((viewport) => Object.assign(window.fakeViewport, {offsetTop: 0}, viewport), row.viewport);
    await page.setViewport({...device.viewport, ...row.viewport, deviceScaleFactor: row.ratio});
    await sleep(500);
    size = await canvasSize(page);
    check(JSON.stringify([size.pixelsWide, size.pixelsHigh]) === JSON.stringify(backingOf(row.viewport, row.expected)),
      `at ${row.viewport.width} x ${row.viewport.height} CSS pixels and ratio ${row.ratio} the backing store is ` +
      `${backingOf(row.viewport, row.expected).join(' x ')}`, JSON.stringify(size));
  }
  // The game's mouse is in backing-store pixels (emscripten's SDL scales by canvas size /
  // CSS size): a click half-way across is half-way across the backing store.
  await page.mouse.move(960, 540);
  const mouse = await page.evaluate(() => [Browser.mouseX, Browser.mouseY, document.getElementById('canvas').width]);
  check(Math.abs(mouse[0] - mouse[2] / 2) < 1 && Math.abs(mouse[1] - 1152) < 1,
    'the mouse maps to the backing store at any ratio', JSON.stringify(mouse));
  await page.close();
  return page.problems;
}

async function main() {
  const server = await serve(site);
  const browser = await launchChromium();
  const problems = [];
  try {
    const blocks = terminalBlocks(textProgram, [...inputs.map((row) => row.line), pasted], seed);
    for (const name of ['Pixel 5', 'iPhone 13 landscape'])
      problems.push(...await playOn(browser, server, name, blocks));
    problems.push(...await sizes(browser, server));

    // A desktop shows none of the phone's controls.
    const desktop = await watchedPage(browser);
    await desktop.setViewport({width: 1280, height: 720});
    await desktop.goto(`${server.url}index.html?seed=${seed}`);
    await desktop.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    check(!(await visible(desktop, '#touch-controls')) && !(await visible(desktop, '#tap-hint')),
      'a desktop (fine pointer) shows no touch controls or hint');
    problems.push(...desktop.problems);
    await desktop.close();
  } finally {
    await browser.close();
    await server.close();
  }
  check(problems.length === 0, 'no page error or uncaught exception in the whole run', problems.join('\n'));
  return checks;
}

runChecks(main);
