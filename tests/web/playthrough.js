// The play-through every browser engine runs: the title, silent; the first key starts
// the adventure and the music; typed commands (one with a slip taken back), their
// answers against tindlebay-text's; "exit" back to the title, the items' music gone;
// Escape ends the game; no page error. One table of steps, run through an engine
// adapter (see playThrough); a step needing what an engine cannot do is reported as
// skipped, with the engine's reason, and the others still run.
'use strict';
const {execFileSync, spawnSync} = require('child_process');
const {speakerPeakOver} = require('./browser.js');

// Peak level of what reaches the speakers, as silence and as music.
const silentPeak = 1e-4;
const musicPeak = 1e-2;
const seed = 7;
const lines = ['help', 'go north', 'go east', 'take (-.)0123456789', 'exit'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A check counter: check(ok, what, detail) prints one line; failures counts the bad ones.
function checker(prefix = '') {
  const result = {
    failures: 0,
    check(ok, what, detail) {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${prefix}${what}${!ok && detail !== undefined ? `: ${detail}` : ''}`);
      if (!ok) result.failures++;
    },
    skip(what, why) { console.log(`skip ${prefix}${what}: ${why}`); },
  };
  return result;
}

/// Runs a check script's main, which resolves to its checker (or to nothing, when it had
/// nothing to check): the exit status is 1 when a check failed or main threw, said in a
/// FAIL line, else 0.
function runChecks(main) {
  main().then((checks) => process.exit(checks && checks.failures ? 1 : 0), (error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
  });
}

/// What tindlebay-text prints for seed and lines: one block per printout (start, then
/// each command), each as the page's live region should tell it.
function terminalBlocks(textProgram, commands, textSeed = seed) {
  const output = execFileSync(textProgram, ['--seed', String(textSeed), '--nosound'],
    {input: commands.map((line) => line + '\n').join(''), encoding: 'utf8', maxBuffer: 1 << 26, timeout: 60000});
  return output.split(/(?<=\n\n)/);
}

/// Whether the live region's text tells a printout: every line of block that the
/// printout before (previous, '' for none) did not hold appears in it, in whatever
/// order and wording around it. So the answer must be there, and the room when it
/// changed; an unchanged room may be left out.
function liveRegionTells(region, block, previous = '') {
  const told = new Set(region.split('\n').map((line) => line.trim()));
  const before = new Set(previous.split('\n'));
  return block.split('\n').filter((line) => line.trim() !== '' && !before.has(line))
    .every((line) => told.has(line.trim()));
}

/// Whether a picture of the page is drawn: not one colour.
function pictureDrawn(picture) {
  const spread = spawnSync('convert', [picture, '-format', '%[fx:standard_deviation]', 'info:'], {encoding: 'utf8'});
  return {ok: Number(spread.stdout) > 0.05, detail: spread.stdout + spread.stderr};
}

const storyText = (engine) => engine.evaluate(() => document.getElementById('story').textContent);

// Runs action, then waits (up to 10 s) for the live region's next announcement (the
// page counts them in #story's data-said: the same text said again counts).
async function storyAfter(engine, action) {
  const before = await engine.evaluate(() => document.getElementById('story').dataset.said || '0');
  await action();
  await engine.waitFor((count) => (document.getElementById('story').dataset.said || '0') !== count, 10000, before);
  return storyText(engine);
}

// Types line and Return; with a slip, one wrong character first, taken back with Backspace.
async function typeCommand(engine, line, slip = false) {
  return storyAfter(engine, async () => {
    await engine.type(line);
    if (slip) {
      await engine.type('q');
      await engine.press('Backspace');
    }
    await engine.press('Enter');
  });
}

// The states each of the page's audio contexts has been in (tapSpeakers lists them).
const audioStates = (engine) => engine.evaluate(() => window.audioContexts.map((seen) => seen.states));

// Each step: what it checks, what of the engine it needs (none, or 'sound': reading
// what the page sends to its speakers and its audio contexts' states), and its run
// with the shared state t ({engine, check, blocks, options, ...}).
const steps = [
  {name: 'the title', run: async (t) => {
    await t.engine.waitFor(() => /^Tindlebay\./.test(document.getElementById('story').textContent), 120000);
    t.check(/^Tindlebay\./.test(await storyText(t.engine)), 'the title is told in the live region');
    await sleep(500);
    await t.options.checkTitle(t);
  }},
  {name: 'silence before the first key', needs: 'sound', run: async (t) => {
    // Nothing may run before a gesture, whatever the step table holds: the music's
    // context exists (the game opened it) and has not run since the page's script made
    // it. (Headless Chromium lets sound start unasked, so a context may be made running.)
    await t.engine.waitFor(() => window.audioContexts.length > 0, 20000);
    t.check(await t.engine.speakerPeakOver(1000) < silentPeak, 'silence before the first key');
    const before = await audioStates(t.engine);
    t.check(before.length > 0 && before.every((states) => !states.slice(1).includes('running') &&
      states[states.length - 1] === 'suspended'), 'no audio context runs before the first key', JSON.stringify(before));
  }},
  {name: 'the first key', run: async (t) => {
    t.rooms = [await storyAfter(t.engine, () => t.engine.press('Enter'))];
    t.check(liveRegionTells(t.rooms[0], t.blocks[0]), 'the adventure begins as tindlebay-text prints it',
      JSON.stringify([t.rooms[0], t.blocks[0]]));
  }},
  {name: 'music after the first key', needs: 'sound', run: async (t) => {
    // A busy machine may take seconds to open the sound device.
    await t.engine.waitFor(() => window.audioContexts.some((seen) => seen.context.state === 'running'), 20000);
    const playing = await t.engine.speakerPeakOver(4000);
    t.check(playing > musicPeak, `music after the first key (peak ${playing.toFixed(3)})`);
    const after = await audioStates(t.engine);
    t.check(after.length > 0 && after.every((states) => states[states.length - 1] === 'running'),
      'the audio context runs after the first key', JSON.stringify(after));
  }},
  {name: 'typed commands', run: async (t) => {
    // Commands, the answers the terminal front end gives, and the typeable characters.
    for (let i = 0; i < lines.length - 1; ++i) {
      const text = await typeCommand(t.engine, lines[i], i === 0);
      t.check(liveRegionTells(text, t.blocks[i + 1], t.blocks[i]),
        `"${lines[i]}" leaves what tindlebay-text prints in the live region`, JSON.stringify([text, t.blocks[i + 1]]));
      t.rooms.push(text);
    }
    t.check(/Go places/.test(t.rooms[1]), '"help" answers (typed with a slip taken back by Backspace)');
    const roomLine = (block) => block.split('\n').find((line) => /^You are /.test(line));
    t.check(roomLine(t.blocks[2]) !== roomLine(t.blocks[1]) && t.rooms[2].includes(roomLine(t.blocks[2])),
      'a typed command changes the room');
    t.check(t.rooms[4].includes('(-.)0123456789'), '- . ( ) and digits arrive as typed', t.rooms[4]);
  }},
  {name: '"exit"', run: async (t) => {
    const title = await typeCommand(t.engine, 'exit');
    t.check(/^Tindlebay\./.test(title), '"exit" returns to the title', title);
  }},
  {name: 'silence after "exit"', needs: 'sound', run: async (t) => {
    await sleep(3000);
    const afterExit = await t.engine.speakerPeakOver(1000);
    t.check(afterExit < silentPeak, `the items' music stops after "exit" (peak ${afterExit})`);
  }},
  {name: 'Escape on the title', run: async (t) => {
    // The game ends: the page says so and offers to play again, with no stale notice.
    await t.engine.press('Escape');
    await t.engine.waitFor(() => !document.getElementById('ended').hidden, 10000);
    const ended = await t.engine.evaluate(() => ({
      said: document.getElementById('story').textContent,
      shown: document.getElementById('ended').textContent,
      notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
    }));
    t.check(/game has ended/.test(ended.said) && /game has ended/.test(ended.shown) && /Play again/.test(ended.shown) &&
      !ended.notice, 'Escape on the title ends the game and offers to play again', JSON.stringify(ended));
  }},
  {name: 'silence once the game has ended', needs: 'sound', run: async (t) => {
    t.check(await t.engine.speakerPeakOver(1000) < silentPeak, 'no sound once the game has ended');
  }},
];

/// Plays the steps on a page already loading index.html?seed=7 through engine:
///   evaluate(fn, ...args)        fn's value in the page
///   waitFor(fn, timeoutMs, arg)  until fn(arg) is true in the page (false on time-out)
///   press(key)                   'Enter', 'Escape' or 'Backspace', to the focused page
///   type(text)                   characters, one key each
///   speakerPeakOver(ms)          the loudest sample sent to the speakers over ms
///   cannot                       {sound: why} for an engine that cannot read its sound
/// options: textProgram (tindlebay-text), checkTitle(t) (the engine's check of the
/// drawn title), check (a checker()). Returns the live region's texts after each command.
async function playThrough(engine, options) {
  const t = {engine, options, check: options.check.check, blocks: terminalBlocks(options.textProgram, lines)};
  for (const step of steps) {
    const why = step.needs && engine.cannot && engine.cannot[step.needs];
    if (why) {
      options.check.skip(step.name, why);
      continue;
    }
    await step.run(t);
  }
  return t.rooms;
}

/// The adapter for a puppeteer page (Chromium over CDP, Firefox over WebDriver BiDi),
/// with tapSpeakers installed before the page's scripts unless cannot.sound says why not.
function puppeteerEngine(page, cannot = {}) {
  return {
    cannot,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor: (fn, timeout, ...arg) => page.waitForFunction(fn, {timeout, polling: 50}, ...arg).then(() => true, () => false),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text, {delay: 20}),
    speakerPeakOver: (ms) => speakerPeakOver(page, ms),
    screenshot: (file) => page.screenshot({path: file}),
  };
}

module.exports = {playThrough, puppeteerEngine, terminalBlocks, liveRegionTells, pictureDrawn, checker, runChecks, sleep, seed,
  silentPeak, musicPeak};
