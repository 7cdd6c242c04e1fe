// The music's audio worklet: runs the engine module (music-engine.wasm) on the
// browser's audio rendering thread, so that a busy page or a slow frame never starves
// it. music.js compiles the module on the page and hands it over, with the patch
// texts, the pitch table, the drums' seed and the step cells set so far, in
// processorOptions.
//
// Step cells arrive as messages holding [track, step, value] triples, written into the
// engine in order as they arrive: the worklet's messages are taken on its own thread
// between two render quanta, so a change takes effect at the start of the next one.
// The game knows which cells changed; only those come. process() allocates nothing
// and never waits.
'use strict';

// The few WASI calls the module's C library links to. It prints only the patch
// reader's messages (to the console here); it opens no file.
function systemCalls(memory) {
  let line = '';
  const words = () => new DataView(memory().buffer);
  return {
    fd_write(fd, iovs, iovCount, writtenAt) {
      const view = words();
      const bytes = new Uint8Array(memory().buffer);
      let written = 0;
      for (let i = 0; i < iovCount; ++i) {
        const start = view.getUint32(iovs + 8 * i, true);
        const length = view.getUint32(iovs + 8 * i + 4, true);
        for (let j = 0; j < length; ++j) {
          const c = bytes[start + j];
          if (c === 10) {
            console.log('music: ' + line);
            line = '';
          } else {
            line += String.fromCharCode(c);
          }
        }
        written += length;
      }
      view.setUint32(writtenAt, written, true);
      return 0;
    },
    fd_close() { return 0; },
    fd_seek() { return 70; }, // ESPIPE: nothing here can seek
    clock_time_get(id, precision, timeAt) {
      words().setBigUint64(timeAt, BigInt(Date.now()) * 1000000n, true);
      return 0;
    },
    proc_exit(code) { throw new Error('music engine stopped (' + code + ')'); },
  };
}

class TindlebayMusicProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const given = options.processorOptions;
    this.stopped = false;
    // 'close' stops the music for good; 'ping' is answered with {pong: true} once every
    // earlier message has been taken (messages are taken in order).
    this.port.onmessage = (event) => {
      if (event.data === 'close')
        this.stopped = true;
      else if (event.data === 'ping')
        this.port.postMessage({pong: true});
      else
        this.take(event.data);
    };
    try {
      this.start(given);
      if (given.cells)
        this.take(given.cells);
      this.port.postMessage({ready: true});
    } catch (error) {
      this.stopped = true;
      this.port.postMessage({error: String(error && error.message || error)});
    }
  }

  // Builds the engine from what the page sent.
  start(given) {
    let memory = null;
    const instance = new WebAssembly.Instance(given.module, {
      wasi_snapshot_preview1: systemCalls(() => memory),
    });
    const engine = instance.exports;
    memory = engine.memory;
    engine._initialize();
    for (let k = 0; k < engine.music_patch_count(); ++k) {
      const text = given.patches[k];
      if (!text)
        continue; // that instrument keeps its default sound
      const at = engine.music_patch_buffer(k, text.length);
      new Uint8Array(memory.buffer, at, text.length).set(text);
    }
    new Float32Array(memory.buffer, engine.music_pitches(), engine.music_pitch_count()).set(given.pitches);
    this.maxFrames = engine.music_create(given.seed >>> 0);
    this.engine = engine;
    // The mix is rendered into one fixed place of a memory that never grows.
    this.mix = new Float32Array(memory.buffer, engine.music_render(0), 2 * this.maxFrames);
  }

  // Writes a list of [track, step, value] triples into the engine, in order (the
  // engine ignores cells out of its table).
  take(triples) {
    if (!this.engine || this.stopped || !triples || typeof triples.length !== 'number')
      return;
    for (let i = 0; i + 2 < triples.length; i += 3)
      this.engine.music_set_cell(triples[i] | 0, triples[i + 1] | 0, triples[i + 2] | 0);
  }

  process(inputs, outputs) {
    if (this.stopped)
      return false;
    const channels = outputs[0];
    if (!this.engine || channels.length < 2)
      return true;
    const left = channels[0], right = channels[1];
    for (let start = 0; start < left.length; start += this.maxFrames) {
      const frames = Math.min(this.maxFrames, left.length - start);
      this.engine.music_render(frames);
      const mix = this.mix;
      for (let i = 0; i < frames; ++i) {
        left[start + i] = mix[2 * i];
        right[start + i] = mix[2 * i + 1];
      }
    }
    return true;
  }
}

registerProcessor('tindlebay-music', TindlebayMusicProcessor);
