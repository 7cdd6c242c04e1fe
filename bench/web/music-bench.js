// Speed of the music engine in the browser's audio worklet, against the native build
// in the same run (a ratio, so the machine's load counts on both sides alike):
//
//   NODE_PATH=$(scripts/web-test-deps.sh | tail -n 1)/node_modules \
//     node bench/web/music-bench.js build-web/site build
//
// SITE_DIR holds the music files (build-web/site); BUILD_DIR is a native build holding
// tindlebay-bench-audio and the shipped synthPatches/ and pitches/. The native worst
// case is measured twice: on the widest vector path the processor has and on the SSE2
// baseline (TINDLEBAY_VECTOR=sse2), the fairer match for 128-bit WebAssembly SIMD. Measured, each for
// both engine modules (plain and WebAssembly SIMD), in headless Chromium through the
// real worklet in an OfflineAudioContext (which renders as fast as it can):
// - the heaviest layout the game can make: all 19 items lying, in columns 0 to 7 so
//   that as many of their notes as possible sound at once (a column holds at most one
//   item of each kind), with the shipped patches; timed over four loops after one.
// - the worst case of tindlebay-bench-audio: every cell of all eight tracks set, the
//   patches of bench/worst-case, timed once all 128 voices and the 4 drums sound.
// "x real time" is seconds of music per second on the clock, the best of three runs,
// the plain and SIMD modules taking turns. The plain and SIMD
// modules must render the same samples; the status is 1 when they do not.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {serve, launchChromium, watchedPage} = require('../../tests/web/browser.js');

const quantum = 128;
const loopFrames = 88320;                    // a loop (about 88270 frames) in whole quanta
const patchNames = ['SeqBass.inl', 'SeqPad.inl', 'SeqHi.inl', 'SeqDuck.inl'];
const engines = ['music-engine.wasm', 'music-engine-simd.wasm'];
const target = 4;
// Each figure is the best of this many runs: the other programs on the machine only
// ever slow a run down.
const rounds = 3;

function fail(message) {
  console.error('music-bench: ' + message);
  process.exit(1);
}

const wholeQuanta = (frames) => Math.ceil(frames / quantum) * quantum;

// A pitch file's table as the engine reads it (eight lines starting with a number).
function pitchTable(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').slice(0, 8);
  if (lines.length < 8 || lines.some((line) => !/^\s*[0-9.]+/.test(line)))
    fail(`${file}: needs eight lines that start with a number`);
  return lines.map((line) => Math.fround(Math.fround(parseFloat(line)) * 0.5));
}

function patches(folder) {
  return patchNames.map((name) => fs.readFileSync(path.join(folder, 'synthPatches', name), 'latin1'));
}

// [track, step, value] triples.
function heaviestLayout() {
  const cells = [];
  const columns = [8, 1, 8, 2]; // bass, pad, hi, duck items
  for (let kind = 0; kind < 4; ++kind)
    for (let column = 0; column < columns[kind]; ++column)
      cells.push(kind, column, (column + 2 * kind) % 8);
  return cells;
}

function worstCaseTable() {
  const cells = [];
  for (let step = 0; step < 16; ++step) {
    for (let track = 0; track < 4; ++track)
      cells.push(track, step, (step + 3 * track) % 8);
    for (let track = 4; track < 8; ++track)
      cells.push(track, step, step % 2);
  }
  return cells;
}

// vector: a path for TINDLEBAY_VECTOR (sse2: the baseline every x86-64 has), or none
// for the widest this processor runs.
function nativeWorstCase(buildDir, vector) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tindlebay-bench-')), 'native.json');
  try {
    execFileSync(path.join(buildDir, 'tindlebay-bench-audio'), ['--benchmark_filter=^BM_WorstCaseQuantum',
      `--benchmark_repetitions=${rounds}`, `--benchmark_out=${out}`, '--benchmark_out_format=json'],
    {stdio: ['ignore', 'ignore', 'inherit'], env: vector ? {...process.env, TINDLEBAY_VECTOR: vector} : process.env});
    const runs = JSON.parse(fs.readFileSync(out, 'utf8')).benchmarks.filter((run) => run.run_type === 'iteration');
    if (runs.length === 0 || runs.some((run) => run.error_occurred))
      fail('the native worst case did not run: ' + runs.map((run) => run.error_message).join(' '));
    return Math.max(...runs.map((run) => run.realtime));
  } finally {
    fs.rmSync(path.dirname(out), {recursive: true, force: true});
  }
}

// In the page: renders warm-up + timed frames with each engine module, timing the
// second part, and compares the modules' samples.
async function renderInPage(scenario, engines, rounds) {
  const results = {};
  let first = null;
  let differing = 0;
  for (let round = 0; round < rounds; ++round) for (const engine of engines) {
    const frames = scenario.warmUp + scenario.timed;
    const context = new OfflineAudioContext({numberOfChannels: 2, length: frames, sampleRate: 44100});
    let started = 0;
    context.suspend(scenario.warmUp / 44100).then(() => {
      started = performance.now();
      context.resume();
    });
    const {node, ready} = await window.TindlebayMusic.createNode(context, {...scenario.settings, engine});
    node.connect(context.destination);
    await ready;
    const rendered = await context.startRendering();
    const seconds = (performance.now() - started) / 1000;
    results[engine] = Math.max(results[engine] || 0, scenario.timed / 44100 / seconds);
    const samples = [rendered.getChannelData(0), rendered.getChannelData(1)];
    if (!first) {
      first = samples;
      continue;
    }
    for (let c = 0; c < 2; ++c)
      for (let i = 0; i < frames; ++i)
        if (!Object.is(samples[c][i], first[c][i]))
          ++differing;
  }
  let peak = 0;
  for (const channel of first)
    for (const v of channel)
      peak = Math.max(peak, Math.abs(v));
  return {speed: results, differing, peak};
}

async function main() {
  const [siteDir, buildDir] = process.argv.slice(2);
  if (!siteDir || !buildDir)
    fail('usage: node bench/web/music-bench.js SITE_DIR NATIVE_BUILD_DIR');
  const worstCaseDir = path.join(__dirname, '..', 'worst-case');
  const scenarios = [
    {
      name: 'heaviest game layout (19 items in columns 0-7, shipped patches)',
      warmUp: loopFrames,
      timed: 4 * loopFrames,
      settings: {patches: patches(buildDir), pitches: pitchTable(path.join(buildDir, 'pitches', 'g-major-pentatonic.txt')),
        seed: 1, cells: heaviestLayout()},
    },
    {
      name: 'worst case (128 voices + 4 drums)',
      warmUp: wholeQuanta(2 * 88300 + 6000), // as tindlebay-bench-audio warms up
      timed: wholeQuanta(5 * 44100),
      settings: {patches: patches(worstCaseDir), pitches: pitchTable(path.join(worstCaseDir, 'pitches', 'spread.txt')),
        seed: 1, cells: worstCaseTable()},
    },
  ];

  const native = nativeWorstCase(buildDir);
  const nativeBaseline = nativeWorstCase(buildDir, 'sse2');

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlebay-bench-'));
  const results = [];
  let problems = [];
  try {
    for (const name of ['music.js', 'music-worklet.js', ...engines])
      fs.copyFileSync(path.join(siteDir, name), path.join(work, name));
    fs.writeFileSync(path.join(work, 'index.html'), '<!doctype html><meta charset="utf-8"><title>bench</title>' +
      '<link rel="icon" href="data:,"><script src="music.js"></script>');
    const server = await serve(work);
    const browser = await launchChromium();
    try {
      const page = await watchedPage(browser);
      await page.goto(server.url, {waitUntil: 'load'});
      for (const scenario of scenarios)
        results.push(await page.evaluate(renderInPage, scenario, engines, rounds));
      problems = page.problems;
    } finally {
      await browser.close();
      await server.close();
    }
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
  if (problems.length)
    fail(problems.join('\n'));

  const x = (v) => `${v.toFixed(2)}x`;
  let identical = true;
  scenarios.forEach((scenario, i) => {
    const {speed, differing, peak} = results[i];
    console.log(`${scenario.name}, in the worklet: plain ${x(speed[engines[0]])}, SIMD ${x(speed[engines[1]])} ` +
      `real time; plain and SIMD samples ${differing === 0 ? 'identical' : `differ in ${differing}`} (peak ${peak.toFixed(2)})`);
    identical = identical && differing === 0;
  });
  const heaviest = results[0].speed[engines[1]];
  const worst = results[1].speed;
  console.log(`worst case, native (tindlebay-bench-audio, 128-frame calls): ${x(native)} real time, ` +
    `${x(nativeBaseline)} on the SSE2 baseline path (TINDLEBAY_VECTOR=sse2)`);
  console.log(`worst case, worklet / native: SIMD ${(worst[engines[1]] / native).toFixed(2)}, ` +
    `plain ${(worst[engines[0]] / native).toFixed(2)}`);
  console.log(`worst case, worklet / native SSE2 path: SIMD ${(worst[engines[1]] / nativeBaseline).toFixed(2)}, ` +
    `plain ${(worst[engines[0]] / nativeBaseline).toFixed(2)}`);
  console.log(`heaviest game layout in the worklet (SIMD): ${x(heaviest)} real time, ` +
    `${heaviest >= target ? 'meets' : 'BELOW'} the target of ${target}x`);
  if (!identical)
    fail('the plain and SIMD modules render different samples');
}

main().catch((error) => fail(error && error.stack || String(error)));
