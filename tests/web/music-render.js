// The music in the browser's audio worklet against the desktop's offline render: the
// same step table, patches, pitch file and drum seed, rendered by the real worklet
// (music.js, music-worklet.js and each of the two engine modules) in an
// OfflineAudioContext in headless Chromium and by tindlebay-render, compared sample by
// sample.
//
//   NODE_PATH=<web-test-deps>/node_modules node tests/web/music-render.js SITE_DIR TINDLEBAY_RENDER
//
// SITE_DIR holds the music files (build-web/site); TINDLEBAY_RENDER is the native
// tool, run beside its data folders. Exit status 0 when every sample agrees within the
// tolerance below.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {serve, launchChromium, watchedPage} = require('./browser.js');
const {musicSettings} = require('./music-files.js');

// The same C++ arithmetic on both sides (no fused multiply-adds, IEEE single and double
// precision); only the C libraries' sin and tanh, used for tables and the kick, may
// round a last bit differently. Measured: bit-identical here.
const tolerance = 1e-6;
const frames = 4 * 44100;        // two loops and a quarter
const seed = 20261217;
const pitchFile = 'a-minor-pentatonic.txt';
const engines = ['music-engine.wasm', 'music-engine-simd.wasm'];
// A third run takes the module music.js picks and gets its cells by messages, as the
// game sends them, each overwriting another value.
const byMessages = 'the chosen module with cells sent as messages';

function fail(message) {
  console.error('music-render: ' + message);
  process.exit(1);
}

function readWavFrames(file) {
  const bytes = fs.readFileSync(file);
  // 58-byte header of 32-bit float stereo (audio/WavFile.h).
  const data = bytes.subarray(58);
  return new Float32Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.length));
}

async function main() {
  const [siteDir, renderTool] = process.argv.slice(2);
  if (!siteDir || !renderTool)
    fail('usage: node tests/web/music-render.js SITE_DIR TINDLEBAY_RENDER');
  const dataDir = path.dirname(path.resolve(renderTool));
  const patchDir = path.join(dataDir, 'synthPatches');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlebay-music-'));
  try {
    // A data folder with one pitch file, so the tool's one draw picks it; the drums'
    // noise then starts one draw later, which is the seed the worklet is given.
    fs.mkdirSync(path.join(work, 'data', 'pitches'), {recursive: true});
    fs.cpSync(patchDir, path.join(work, 'data', 'synthPatches'), {recursive: true});
    fs.copyFileSync(path.join(dataDir, 'pitches', pitchFile), path.join(work, 'data', 'pitches', pitchFile));
    const steps = path.join(__dirname, 'music-steps.txt');
    const wav = path.join(work, 'native.wav');
    execFileSync(renderTool, ['--data', path.join(work, 'data'), '--seed', String(seed), '--steps', steps,
      '--frames', String(frames), '--buffer', '128', '--out', wav], {stdio: 'inherit'});
    const native = readWavFrames(wav);

    // The worklet's page: the site's music files and a blank page loading music.js.
    const site = path.join(work, 'site');
    fs.mkdirSync(site);
    for (const name of ['music.js', 'music-worklet.js', ...engines])
      fs.copyFileSync(path.join(siteDir, name), path.join(site, name));
    fs.writeFileSync(path.join(site, 'index.html'),
      '<!doctype html><meta charset="utf-8"><title>music</title><link rel="icon" href="data:,">' +
      '<script src="music.js"></script>');

    const cells = [];
    fs.readFileSync(steps, 'utf8').trim().split('\n').forEach((line, track) =>
      line.trim().split(/\s+/).forEach((value, step) => cells.push(track, step, Number(value))));
    const settings = {...musicSettings(dataDir, pitchFile), seed: seed + 1, cells};

    const server = await serve(site);
    const browser = await launchChromium();
    const rendered = {};
    let page;
    try {
      page = await watchedPage(browser);
      await page.goto(server.url, {waitUntil: 'load'});
      for (const engine of [...engines, byMessages]) {
        const encoded = await page.evaluate(async (settings, frames, byMessages) => {
          const messaged = settings.engine === byMessages;
          // At the engine's own rate, as tindlebay-render writes.
          const {sampleRate} = await window.TindlebayMusic.sizes(messaged ? undefined : settings.engine);
          const context = new OfflineAudioContext({numberOfChannels: 2, length: frames, sampleRate});
          const cells = settings.cells;
          if (messaged) {
            delete settings.engine; // the module music.js picks for this browser
            // The engine first holds other values in every cell of steps 1 to 15, which
            // are not played before frame 5512; after the first quantum the table's own
            // values (-1 included) arrive as messages, each twice.
            settings.cells = cells.map((value, i) =>
              (i % 3 === 2 && cells[i - 1] > 0 ? (value === 3 ? 4 : 3) : value));
            context.suspend(128 / sampleRate).then(async () => {
              for (let twice = 0; twice < 2; ++twice)
                for (let i = 0; i < cells.length; i += 3)
                  node.port.postMessage(Int32Array.from(cells.slice(i, i + 3)));
              await new Promise((resolve) => {
                node.port.onmessage = (event) => event.data.pong && resolve();
                node.port.postMessage('ping');
              });
              context.resume();
            });
          }
          const {node, ready} = await window.TindlebayMusic.createNode(context, settings);
          node.connect(context.destination);
          await ready;
          const result = await context.startRendering();
          const left = result.getChannelData(0), right = result.getChannelData(1);
          const both = new Float32Array(2 * frames);
          for (let i = 0; i < frames; ++i) {
            both[2 * i] = left[i];
            both[2 * i + 1] = right[i];
          }
          // Handed back as base64: a plain array of this size is slow to pass.
          const bytes = new Uint8Array(both.buffer);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          return btoa(text);
        }, {...settings, engine}, frames, byMessages);
        const bytes = Buffer.from(encoded, 'base64');
        rendered[engine] = new Float32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
      }
    } finally {
      await browser.close();
      await server.close();
    }
    if (page.problems.length)
      fail(page.problems.join('\n'));

    let failed = false;
    for (const engine of [...engines, byMessages]) {
      const worklet = rendered[engine];
      if (native.length !== worklet.length)
        fail(`${engine}: lengths differ: native ${native.length / 2} frames, worklet ${worklet.length / 2}`);
      let worst = 0, worstAt = 0, differing = 0, peak = 0;
      for (let i = 0; i < native.length; ++i) {
        const difference = Math.abs(native[i] - worklet[i]);
        if (!(difference <= worst)) {
          worst = difference;
          worstAt = i;
        }
        if (native[i] !== worklet[i])
          ++differing;
        peak = Math.max(peak, Math.abs(native[i]));
      }
      if (peak < 0.05)
        fail(`the native render is nearly silent (peak ${peak}): the table did not play`);
      const summary = `${frames} frames, peak ${peak.toFixed(3)}, ${differing} samples differ, ` +
        `largest difference ${worst} (frame ${worstAt >> 1})`;
      if (!(worst <= tolerance)) {
        console.error(`music-render: ${engine} in the worklet and the native render differ beyond ${tolerance}: ${summary}`);
        failed = true;
      } else {
        console.log(`music-render: ${engine} in the worklet equals the native render within ${tolerance}: ${summary}`);
      }
    }
    if (failed)
      process.exit(1);
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((error) => fail(error && error.stack || String(error)));
