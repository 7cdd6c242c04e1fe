// What Orca says while the browser game is played by ear, with Orca's default settings:
// the first key starts the adventure and its room is spoken; after each command the
// answer is spoken once (a repeated one too), the new room when it changed and not
// otherwise, and the command just typed is not read back as a whole. The expected
// texts are tindlebay-text's for the same seed. Run by tests/web/screen_reader.sh,
// which provides the display, the buses, the speech server and Orca.
//
// Keys are real X key events (xdotool, into the focused browser window): Orca hears
// those as a player's keys, and decides, as for a player, whether they reach the page.
// Keys sent through the browser's remote debugging go straight into the renderer and
// are never seen by Orca, so they would test nothing of what a player meets.
//
// Usage: node tests/web/screen_reader.js SITE_FOLDER TINDLEBAY_TEXT ORCA_DEBUG_LOG
// (NODE_PATH: the node_modules of scripts/web-test-deps.sh; DISPLAY, the session bus
// and a running Orca from the caller.) Prints one line per check and exits 1 when any
// failed, after every utterance Orca logged, step by step.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const {serve} = require('./browser.js');
const {checker, sleep, terminalBlocks, runChecks} = require('./playthrough.js');

const [site, textProgram, orcaLog] = process.argv.slice(2);
if (!orcaLog) {
  console.error('usage: screen_reader.js SITE_FOLDER TINDLEBAY_TEXT ORCA_DEBUG_LOG');
  process.exit(2);
}

const seed = 7;
const commands = ['go north', 'help', 'help'];
// Orca has finished with a key's consequences once its log has not grown for this long
// (a live region is spoken within about a tenth of a second of its change).
const quietMs = 1500;
const longestWaitMs = 12000;

const checks = checker();
const check = checks.check;


/// What Orca has said, from its debug log: each utterance starts a line
/// "HH:MM:SS.ffffff - SPEECH OUTPUT: 'TEXT' VOICE", and TEXT's own line breaks
/// continue on lines indented by 18 spaces.
class OrcaSpeech {
  constructor(file) {
    this.file = file;
    this.offset = 0;
    this.partial = '';
    this.current = null; // an utterance whose continuation lines may still come
    this.utterances = []; // {text, at}
    this.lastAt = 0; // when the log last grew
  }

  read() {
    let data;
    try {
      const descriptor = fs.openSync(this.file, 'r');
      try {
        const size = fs.fstatSync(descriptor).size;
        data = Buffer.alloc(Math.max(0, size - this.offset));
        fs.readSync(descriptor, data, 0, data.length, this.offset);
        // Orca logs every event it handles: a log that has stopped growing is an Orca
        // that has caught up, however busy the machine.
        if (size > this.offset) this.lastAt = Date.now();
        this.offset = size;
      } finally {
        fs.closeSync(descriptor);
      }
    } catch (error) {
      return;
    }
    const lines = (this.partial + data.toString('utf8')).split('\n');
    this.partial = lines.pop();
    for (const line of lines) {
      if (this.current && line.startsWith(' '.repeat(18))) {
        this.current.raw += '\n' + line.slice(18);
        continue;
      }
      this.finish();
      const start = /^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$/.exec(line);
      if (start) this.current = {raw: start[1]};
    }
  }

  finish() {
    if (!this.current) return;
    // The text ends at its closing quote, before the voice (printed as a Python dict,
    // "{'established': ...}", or a list of them).
    const raw = this.current.raw;
    const voice = /^([^]*)'(?: voice=\S+)? ?\[?\{'established'/.exec(raw);
    this.utterances.push({text: voice ? voice[1] : raw, at: Date.now()});
    this.current = null;
  }

  /// Index of the next utterance: what is said from now on.
  mark() {
    this.read();
    this.finish();
    return this.utterances.length;
  }

  since(index) { return this.utterances.slice(index).map((utterance) => utterance.text); }

  /// Waits until Orca's log has been still for quietMs, at least minimumMs from now and at
  /// most longestWaitMs.
  async settle(minimumMs = 500) {
    const start = Date.now();
    for (;;) {
      await sleep(100);
      this.read();
      if (this.current && Date.now() - start > 300) this.finish(); // no continuation came
      const now = Date.now();
      if (now - start >= longestWaitMs) return;
      if (now - start >= minimumMs && now - Math.max(this.lastAt, start) >= quietMs) return;
    }
  }
}

// Whitespace as a voice hears it: any run of it is one space.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();
const occurrences = (haystack, needle) => needle ? haystack.split(needle).length - 1 : 0;

/// tindlebay-text's printouts for the seed and lines (the start, then one a command),
/// each split into the room, the inventory (always its last two lines before the
/// answer: "You are carrying:" and the list) and the answer.
function terminalParts(lines) {
  return terminalBlocks(textProgram, lines, seed).map((block) => block.replace(/\n+$/, ''))
    .filter((block) => block.trim()).map((block) => {
    const blockLines = block.split('\n');
    const inventory = blockLines.indexOf('You are carrying:');
    return {
      room: blockLines.slice(0, inventory).join('\n'),
      answer: blockLines.slice(inventory + 2).join('\n'),
    };
  });
}

/// Runs xdotool with arguments, within a time limit; returns what it printed.
const xdotool = (...args) => execFileSync('xdotool', args, {encoding: 'utf8', timeout: 20000});

async function main() {
  const blocks = terminalParts(commands);
  const speech = new OrcaSpeech(orcaLog);
  const steps = []; // [what, first utterance index] for the report
  const server = await serve(site);
  const url = `${server.url}index.html?seed=${seed}`;
  steps.push(['the page loads', speech.mark()]);
  // The game is the page the browser opens with, as from a link on the command line:
  // the keyboard's focus is then in the page, not in the address bar.
  const browser = await puppeteer.launch({
    executablePath: process.env.TINDLEBAY_CHROMIUM || '/usr/bin/chromium',
    headless: false,
    defaultViewport: null,
    // Chromium builds its accessibility tree for the screen reader only when told to;
    // WebGL needs SwiftShader on a display with no GPU.
    args: ['--no-sandbox', '--force-renderer-accessibility', '--enable-unsafe-swiftshader',
      '--disable-gpu-sandbox', '--no-first-run', '--window-position=0,0', '--window-size=1280,800',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic', url],
  });
  let problems = [];
  try {
    let page;
    for (const end = Date.now() + 30000; !page && Date.now() < end; await sleep(100))
      page = (await browser.pages()).find((candidate) => candidate.url() === url);
    if (!page) throw new Error(`the browser did not open ${url}`);
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
    // The page's text for screen readers (in one element or in parts within it) shows
    // the title once the game runs.
    await page.waitForFunction(() => /^\s*Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 60000, polling: 50});
    // With no window manager, focus is given, not taken by activation.
    const windows = xdotool('search', '--sync', '--onlyvisible', '--name', '^Tindlebay').trim().split('\n');
    xdotool('windowfocus', '--sync', windows[windows.length - 1]);
    await speech.settle(2000);

    const story = () => page.$eval('#story', (element) => element.textContent);
    const said = (start) => spoken(speech.since(start).join(' '));

    // The first key starts the adventure; its room is spoken.
    let start = speech.mark();
    steps.push(['Return, the first key', start]);
    xdotool('key', 'Return');
    await page.waitForFunction(() => !/^\s*Tindlebay\./.test(document.getElementById('story').textContent),
      {timeout: 10000, polling: 50}).catch(() => {});
    await speech.settle();
    check(spoken(await story()).includes(spoken(blocks[0].room)), 'the first key starts the adventure', await story());
    check(said(start).includes(spoken(blocks[0].room)), "the first room is spoken", said(start));

    for (let i = 0; i < commands.length; ++i) {
      const command = commands[i];
      const block = blocks[i + 1];
      const roomChanged = block.room !== blocks[i].room;
      start = speech.mark();
      steps.push([`"${command}" and Return`, start]);
      xdotool('type', '--delay', '120', command);
      await speech.settle(300);
      const afterTyping = speech.mark();
      xdotool('key', 'Return');
      await speech.settle(1000);
      const heard = said(afterTyping);
      const name = `"${command}"${i > 0 && commands[i - 1] === command ? ' again' : ''}`;
      if (block.answer)
        check(occurrences(heard, spoken(block.answer)) === 1, `${name}: its answer is spoken once`, heard);
      if (roomChanged)
        check(occurrences(heard, spoken(block.room)) === 1, `${name}: the new room is spoken once`, heard);
      else
        check(!heard.includes(spoken(block.room)), `${name}: the unchanged room is not read again`, heard);
      // Typed keys are echoed one by one; the line as a whole must not come back.
      const whole = new RegExp(`\\b${command.replace(/ /g, '\\s+')}\\b`, 'i');
      check(!speech.since(start).some((text) => whole.test(text)), `${name}: the typed line is not read back`,
        heard);
    }
    problems = page.problems;
  } finally {
    await browser.close().catch(() => {});
    await server.close();
  }
  check(problems.length === 0, 'no page error', problems.join('\n'));
  if (checks.failures) {
    console.log('\nWhat Orca said:');
    steps.push(['(end)', speech.mark()]);
    for (let i = 0; i + 1 < steps.length; ++i) {
      console.log(`  -- ${steps[i][0]}`);
      for (const text of speech.since(steps[i][1]).slice(0, steps[i + 1][1] - steps[i][1]))
        console.log(`  ${JSON.stringify(text)}`);
    }
  }
  return checks;
}

runChecks(main);
