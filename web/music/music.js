// The page's side of the music: window.TindlebayMusic, which the game's web audio
// device calls. The music itself plays in an audio worklet (music-worklet.js) running
// the engine module (music-engine-simd.wasm, or music-engine.wasm where the browser
// lacks WebAssembly SIMD); this side only builds it, passes the changes of the step
// table on by messages and starts the sound on the player's first key or click, as
// browsers ask. The engine module says its own sizes and rate; the game says which
// cells changed. A plain script, loaded before the game; everything runs on the page's
// main thread.
(function () {
  'use strict';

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
  // An engine module, fetched and compiled once: compiled while it streams in where the
  // host names it as WebAssembly (a browser refuses to stream any other type).
  function engineModule(file) {
    if (!compiled.has(file)) {
      compiled.set(file, fetch(siteFile(file)).then((response) => {
        if (!response.ok)
          throw new Error(file + ': ' + response.status + ' ' + response.statusText);
        const type = response.headers.get('Content-Type') || '';
        if (typeof WebAssembly.compileStreaming === 'function' && /^application\/wasm\b/i.test(type))
          return WebAssembly.compileStreaming(response);
        return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      }));
    }
    return compiled.get(file);
  }

  // Resolves once the page has drawn the frame after this one: the game opens its music
  // before its first frame, which needs the link and the main thread to itself; the
  // music only sounds after a key anyway.
  function afterNextFrame() {
    return new Promise((resolve) => {
      if (typeof requestAnimationFrame !== 'function')
        resolve();
      else
        requestAnimationFrame(() => setTimeout(resolve, 0));
    });
  }

  const sizesOf = new WeakMap();
  // What a compiled engine module says of itself: {tracks, steps, patches, pitches,
  // sampleRate}. Its size functions touch nothing else, so an instance whose system
  // calls all throw will do.
  function engineSizes(module) {
    if (!sizesOf.has(module)) {
      const imports = {};
      for (const wanted of WebAssembly.Module.imports(module)) {
        if (wanted.kind !== 'function')
          continue;
        imports[wanted.module] = imports[wanted.module] || {};
        imports[wanted.module][wanted.name] = () => { throw new Error('music: no ' + wanted.name + ' here'); };
      }
      const engine = new WebAssembly.Instance(module, imports).exports;
      sizesOf.set(module, {
        tracks: engine.music_track_count(),
        steps: engine.music_step_count(),
        patches: engine.music_patch_count(),
        pitches: engine.music_pitch_count(),
        sampleRate: engine.music_sample_rate(),
      });
    }
    return sizesOf.get(module);
  }

  function patchBytes(text) {
    if (text === null || text === undefined)
      return null;
    return text instanceof Uint8Array ? text : new TextEncoder().encode(String(text));
  }

  // A music node in context: {node, ready}, ready settling once the worklet has built
  // its engine (rejected with the reason when it could not). settings: patches (one
  // text or byte array per instrument, null for a default sound), pitches (a number per
  // entry of the pitch table), seed (the drums' noise; random when absent), cells (the
  // cells set so far as [track, step, value] triples, in order), engine (the module's
  // file name; the fastest this browser runs when absent). Also used by the tests and
  // benchmarks with an OfflineAudioContext.
  async function createNode(context, settings) {
    const [module] = await Promise.all([engineModule(settings.engine || engineFile()),
      context.audioWorklet.addModule(siteFile('music-worklet.js'))]);
    const sizes = engineSizes(module);
    const patches = [];
    for (let k = 0; k < sizes.patches; ++k)
      patches.push(patchBytes(settings.patches ? settings.patches[k] : null));
    const pitches = new Float32Array(sizes.pitches);
    for (let i = 0; i < pitches.length; ++i)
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
  let opened = false;
  let context = null;
  let node = null;
  let closed = false;
  let gestured = false;
  // The cells set and not yet sent, as [track, step, value] triples in order: the
  // caller sends only changes, the worklet writes them as they come.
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

  function closeMusic() {
    if (closed)
      return;
    closed = true;
    unsent = [];
    stopListening();
    if (node) {
      node.port.postMessage('close');
      node.disconnect();
    }
    if (context)
      context.close();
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

    /// Builds the music (once): {patches: [bass, pad, hi, duck texts], pitches: [the
    /// pitch table]}. Returns at once; the promise settles when the worklet plays (or
    /// cannot, which closes the music). The sound starts on the first key, click or
    /// touch, not before.
    open(settings) {
      if (opened || closed)
        return Promise.resolve(null);
      if (this.unsupported()) {
        closeMusic(); // nothing is kept for a music that cannot play
        return Promise.resolve(null);
      }
      opened = true;
      // Listening at once: a gesture while the engine loads still starts the sound.
      for (const type of gestures)
        window.addEventListener(type, startOnGesture, true);
      const file = settings.engine || engineFile();
      return afterNextFrame().then(() => engineModule(file)).then((module) => {
        if (closed)
          return null;
        const sampleRate = engineSizes(module).sampleRate;
        try {
          context = new AudioContext({sampleRate});
        } catch (error) {
          throw new Error('music: no audio context at ' + sampleRate + ' Hz: ' + (error && error.message));
        }
        // Whatever the browser's autoplay rule, nothing sounds before a gesture.
        if (gestured)
          context.resume().catch(() => {});
        else
          context.suspend();
        context.addEventListener('statechange', () => {
          if (gestured && context.state === 'running')
            stopListening();
        });
        // What was set before the worklet exists goes with it.
        const cells = unsent;
        unsent = [];
        return createNode(context, Object.assign({}, settings, {engine: file, cells}));
      }).then((created) => {
        if (!created || closed)
          return null;
        node = created.node;
        node.connect(context.destination);
        flush();
        return created.ready;
      }).catch((error) => {
        console.error(String(error && error.message || error));
        // No music after all: nothing more is kept for it.
        closeMusic();
        return null;
      });
    },

    /// Cell [track][step] now holds value (-1 empty); called for changes only. Sent to
    /// the worklet with the other changes of this task; kept until the worklet exists.
    /// Cells out of the engine's table are ignored there.
    setCell(track, step, value) {
      const int32 = (number) => (number | 0) === number;
      if (closed || !int32(track) || !int32(step) || !int32(value))
        return;
      unsent.push(track, step, value);
      if (!node)
        return; // open() sends what was set before
      if (!flushQueued) {
        flushQueued = true;
        queueMicrotask(flush);
      }
    },

    /// The music stops for good.
    close: closeMusic,

    /// For tests: a music node of its own in any audio context (see createNode above).
    createNode,
    /// For tests: the sizes and rate of the engine module this browser runs (see
    /// engineSizes above), as a promise.
    sizes: (file) => engineModule(file || engineFile()).then(engineSizes),
  };
})();
