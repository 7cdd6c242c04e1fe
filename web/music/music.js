// The page's side of the music: window.TindlebayMusic, which the game's web audio
// device calls. The music itself plays in an audio worklet (music-worklet.js) running
// the engine module (music-engine-simd.wasm, or music-engine.wasm where the browser
// lacks WebAssembly SIMD); this side only builds it, passes the step
// table on by messages and starts the sound on the player's first key or click, as
// browsers ask. A plain script, loaded before the game; everything runs on the page's
// main thread.
(function () {
  'use strict';

  const trackCount = 8;
  const stepCount = 16;
  const sampleRate = 44100;
  const gestures = ['keydown', 'mousedown', 'pointerdown', 'touchend'];
  // Relative to this script, wherever the site is hosted.
  const scriptUrl = document.currentScript ? document.currentScript.src : window.location.href;
  const siteFile = (name) => new URL(name, scriptUrl).href;

  // A function returning a SIMD vector (i8x16.splat, i8x16.popcnt): valid where the
  // browser has WebAssembly SIMD, which the faster build of the engine needs. Both
  // builds play the same samples.
  const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
    0, 65, 0, 253, 15, 253, 98, 11]);
  function engineFile() {
    return WebAssembly.validate(simdProbe) ? 'music-engine-simd.wasm' : 'music-engine.wasm';
  }

  const compiled = new Map();
  // An engine module, fetched and compiled once.
  function engineModule(file) {
    if (!compiled.has(file)) {
      compiled.set(file, fetch(siteFile(file)).then((response) => {
        if (!response.ok)
          throw new Error(file + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)));
    }
    return compiled.get(file);
  }

  function patchBytes(text) {
    if (text === null || text === undefined)
      return null;
    return text instanceof Uint8Array ? text : new TextEncoder().encode(String(text));
  }

  // A music node in context: {node, ready}, ready settling once the worklet has built
  // its engine (rejected with the reason when it could not). settings: patches (four
  // texts or byte arrays, null for a default sound), pitches (8 numbers), seed (the
  // drums' noise; random when absent), cells (the step table as [track, step, value]
  // triples), engine (the module's file name; the fastest this browser runs when
  // absent). Also used by the tests and benchmarks with an OfflineAudioContext.
  async function createNode(context, settings) {
    const [module] = await Promise.all([engineModule(settings.engine || engineFile()),
      context.audioWorklet.addModule(siteFile('music-worklet.js'))]);
    const patches = [0, 1, 2, 3].map((k) => patchBytes(settings.patches ? settings.patches[k] : null));
    const pitches = new Float32Array(8);
    for (let i = 0; i < 8; ++i)
      pitches[i] = Number(settings.pitches && settings.pitches[i]) || 0;
    const seed = settings.seed === undefined ? Math.floor(Math.random() * 4294967296) : settings.seed >>> 0;
    const node = new AudioWorkletNode(context, 'tindlebay-music', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [2],
      processorOptions: {module, patches, pitches, seed, cells: Int32Array.from(settings.cells || [])},
    });
    const ready = new Promise((resolve, reject) => {
      node.port.onmessage = (event) => {
        if (event.data && event.data.ready)
          resolve(node);
        else if (event.data && event.data.error)
          reject(new Error('music: ' + event.data.error));
      };
    });
    return {node, ready};
  }

  // The one music of the page.
  let context = null;
  let node = null;
  let closed = false;
  let gestured = false;
  // The page's step table, and the cells changed since the last message.
  const cells = new Int32Array(trackCount * stepCount).fill(-1);
  let unsent = [];
  let flushQueued = false;

  function flush() {
    flushQueued = false;
    if (!node || closed || unsent.length === 0)
      return;
    const triples = Int32Array.from(unsent);
    unsent = [];
    node.port.postMessage(triples, [triples.buffer]);
  }

  function stopListening() {
    for (const type of gestures)
      window.removeEventListener(type, startOnGesture, true);
  }

  // Every gesture asks until the sound runs: a browser may not count every key (Chrome
  // does not count Escape) as one that allows sound.
  function startOnGesture() {
    gestured = true;
    if (context && !closed && context.state === 'suspended')
      context.resume().catch(() => {});
  }

  window.TindlebayMusic = {
    /// null when this browser can play the music; otherwise a one-line message saying
    /// why not (the game then plays in silence).
    unsupported() {
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (typeof WebAssembly !== 'object' || !AudioContextClass)
        return 'This browser has no Web Audio or WebAssembly: the game plays without music.';
      if (typeof AudioWorkletNode !== 'function' || !('audioWorklet' in AudioContextClass.prototype)) {
        return window.isSecureContext === false
          ? 'The music needs the page served over https (or from localhost): the game plays without music.'
          : 'This browser has no AudioWorklet: the game plays without music.';
      }
      return null;
    },

    /// Builds the music (once): {patches: [bass, pad, hi, duck texts], pitches: [8
    /// numbers]}. Returns at once; the promise settles when the worklet plays (or
    /// cannot). The sound starts on the first key, click or touch after this, not before.
    open(settings) {
      if (context || closed || this.unsupported())
        return Promise.resolve(null);
      try {
        context = new AudioContext({sampleRate});
      } catch (error) {
        console.error('music: no audio context at ' + sampleRate + ' Hz: ' + (error && error.message));
        closed = true;
        return Promise.resolve(null);
      }
      // Whatever the browser's autoplay rule, nothing sounds before a gesture.
      context.suspend();
      context.addEventListener('statechange', () => {
        if (gestured && context.state === 'running')
          stopListening();
      });
      for (const type of gestures)
        window.addEventListener(type, startOnGesture, true);
      return createNode(context, Object.assign({}, settings, {cells: []})).then(({node: created, ready}) => {
        if (closed)
          return null;
        node = created;
        node.connect(context.destination);
        // The whole table as it stands, set before or after open().
        unsent = [];
        for (let cell = 0; cell < cells.length; ++cell)
          unsent.push((cell / stepCount) | 0, cell % stepCount, cells[cell]);
        flush();
        return ready;
      }).catch((error) => {
        console.error(String(error && error.message || error));
        return null;
      });
    },

    /// Cell [track][step] now holds value (-1 empty). Sent to the worklet with the
    /// other changes of this task; kept until the worklet exists.
    setCell(track, step, value) {
      if (closed || !Number.isInteger(track) || !Number.isInteger(step) || !Number.isInteger(value) ||
          track < 0 || track >= trackCount || step < 0 || step >= stepCount)
        return;
      const cell = track * stepCount + step;
      if (cells[cell] === value)
        return;
      cells[cell] = value;
      if (!node)
        return; // open() sends the whole table
      unsent.push(track, step, value);
      if (!flushQueued) {
        flushQueued = true;
        queueMicrotask(flush);
      }
    },

    /// The music stops for good.
    close() {
      if (closed)
        return;
      closed = true;
      stopListening();
      if (node) {
        node.port.postMessage('close');
        node.disconnect();
      }
      if (context)
        context.close();
    },

    /// For tests: a music node of its own in any audio context (see createNode above).
    createNode,
  };
})();
