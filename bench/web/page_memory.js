// The page's memory over a long play in headless Chromium: the JavaScript heap (CDP
// Runtime.getHeapUsage, after a forced garbage collection) and the game's wasm memory
// (its Memory buffer's byteLength), after the first commands and after all of them.
// A benchmark, not a test: it prints figures; the page should end within 5 % of where
// it was after the first 500 commands.
//
// Usage: NODE_PATH=<web-test-deps>/node_modules node bench/web/page_memory.js [SITE_FOLDER] [COMMANDS]
'use strict';
const path = require('path');
const {serve, launchChromium, tapSpeakers} = require(path.join(__dirname, '../../tests/web/browser.js'));

const site = process.argv[2] || 'build-web/site';
const total = Number(process.argv[3] || 5000);
const checkpoint = Math.min(500, total);

// Wandering, taking and dropping items, asking for help: what a long game does.
const commands = ['go north', 'go east', 'take (-.)', 'go south', 'drop (-.)', 'help', 'go west',
  'take 0123456789', 'time', 'drop 0123', 'hello', 'go north', 'pluck .', 'erect .', 'nonsense words'];

// Commands typed between two waits for the game's frames: a frame takes all the keys
// that came since the last one (software WebGL draws a frame slowly here).
const batch = 10;

// In the page: the key events a keyboard sends for line and Return, straight to the
// document, where the game listens (typing through the browser's input takes a round
// trip a key).
function typeLine(line) {
  const send = (type, key, keyCode, charCode) => document.dispatchEvent(new KeyboardEvent(type,
    {key, keyCode, charCode, which: keyCode || charCode, bubbles: true, cancelable: true}));
  const press = (key, keyCode, charCode) => {
    send('keydown', key, keyCode, 0);
    send('keypress', key, 0, charCode);
    send('keyup', key, keyCode, 0);
  };
  for (const character of line) {
    const code = character.charCodeAt(0);
    // Letters and digits have their own key codes; the page maps the rest by character.
    const keyCode = /[a-z]/.test(character) ? code - 32 : /[0-9 ]/.test(character) ? code : 0;
    press(character, keyCode, code);
  }
  press('Enter', 13, 13);
}

async function measure(page, session) {
  await session.send('HeapProfiler.collectGarbage');
  const heap = await session.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => (window.wasmMemory ? window.wasmMemory.buffer.byteLength : 0));
  return {used: heap.usedSize, total: heap.totalSize, wasm};
}

const mb = (bytes) => `${(bytes / 1048576).toFixed(2)} MB`;
const describe = (m) => `JavaScript heap ${mb(m.used)} used of ${mb(m.total)}, game wasm memory ${mb(m.wasm)}`;

async function main() {
  const server = await serve(site);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(tapSpeakers);
    await page.setViewport({width: 1280, height: 720});
    await page.goto(`${server.url}index.html?seed=11`);
    await page.waitForFunction(() => /^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    const session = await page.createCDPSession();
    await session.send('HeapProfiler.enable');
    console.log(`title: ${describe(await measure(page, session))}`);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !/^Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 10000, polling: 20});

    let early;
    const started = Date.now();
    for (let i = 1; i <= total; ++i) {
      const line = commands[i % commands.length];
      await page.evaluate(typeLine, line);
      // The game reads its keys once a frame: two frames on, the command has run.
      if (i % batch === 0 || i === checkpoint || i === total)
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      if (i === checkpoint) {
        early = await measure(page, session);
        console.log(`after ${i} commands: ${describe(early)}`);
      } else if (i % 1000 === 0 && i < total) {
        console.log(`after ${i} commands: ${describe(await measure(page, session))}`);
      }
    }
    const late = await measure(page, session);
    console.log(`${total} commands in ${((Date.now() - started) / 1000).toFixed(0)} s`);
    console.log(`after ${total} commands: ${describe(late)}`);
    const growth = (a, b) => `${(100 * (b - a) / a).toFixed(1)} %`;
    console.log(`from ${checkpoint} to ${total} commands: JavaScript heap used ${growth(early.used, late.used)}, ` +
                `game wasm memory ${growth(early.wasm, late.wasm)} (goal: within 5 %)`);
    // That the keys reached the game: its answer to the last command.
    const answer = await page.$eval('#story', (element) => element.textContent.trim().replace(/\s+/g, ' '));
    console.log(`the game's last answer: ${answer}`);
    const contexts = await page.evaluate(() => window.audioContexts.length);
    console.log(`audio contexts made: ${contexts}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
