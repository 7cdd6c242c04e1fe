// The page's side of the music: window.TindlebayMusic, which the game's web audio
// device calls. The music itself plays in an audio worklet (music-worklet.js) running
// the engine module (music-engine-simd.wasm, or music-engine.wasm where the browser
// lacks WebAssembly SIMD); this side only builds it, passes the changes of the step
// table on by messages and starts the sound on the player's first key or click, as
// browsers ask. The engine module says its own sizes and rate; the game says which
// cells changed. A plain script, loaded before the game; everything runs on the page's
// main thread.
//
// Interruptions (a call, a locked screen, another tab's sound, a new output device)
// stop a page's audio behind its back. The page keeps listening to keys, taps and
// clicks for its whole life, and to the page being shown again: then a suspended or
// interrupted context is resumed, and one that was closed or whose clock stopped is
// replaced by a new one holding the whole step table. Nothing sounds before the first
// gesture. Page code may call TindlebayMusic.wake() from its own gesture handlers.
//
// A music that fails (no audio context, an engine that does not load or compile, a
// worklet that cannot start) is closed, and the page hears why in one line: through
// TindlebayMusic.onfailure(text) if set, and a 'tindlebay-music-failed' event on window
// whose detail is the same text. The game plays on in silence.
(function () {
  'use strict';

  const gestures = ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend', 'click'];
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
  let closed = false;
  let gestured = false;
  let settingsKept = null; // open()'s settings, with the engine file and seed fixed
  let sizesKept = null;
  let context = null;
  let node = null;
  // Each context made counts one up; a context whose node arrives after a newer one was
  // made is dropped.
  let generation = 0;
  // The whole step table as set so far ("track,step" -> value), so that a new context
  // starts from where the music is; the worklet itself is sent changes only.
  const table = new Map();
  // The cells set and not yet sent to the current node, as [track, step, value]
  // triples in order.
  let unsent = [];
  let flushQueued = false;
  let clockCheck = null;

  function reportFailure(text) {
    // Not a page error: the game plays on, silently, and the page says so in one line.
    console.warn(text);
    const music = window.TindlebayMusic;
    if (music && typeof music.onfailure === 'function') {
      try {
        music.onfailure(text);
      } catch (error) { /* the page's own fault: the music is closed either way */ }
    }
    window.dispatchEvent(new CustomEvent('tindlebay-music-failed', {detail: text}));
  }

  function flush() {
    flushQueued = false;
    if (!node || closed || unsent.length === 0)
      return;
    const triples = Int32Array.from(unsent);
    unsent = [];
    node.port.postMessage(triples, [triples.buffer]);
  }

  function fail(error) {
    if (closed)
      return null;
    closeMusic();
    reportFailure(String(error && error.message || error));
    return null;
  }

  // Drops the current context and its node (if any), quietly.
  function dropContext() {
    if (node) {
      node.port.postMessage('close');
      node.disconnect();
      node = null;
    }
    if (context && context.state !== 'closed')
      context.close().catch(() => {});
    context = null;
  }

  // A new context with a node fed the whole table; resolves once the worklet plays.
  // Before the first gesture it is kept suspended, whatever the browser's autoplay rule.
  function build() {
    dropContext();
    const mine = ++generation;
    let made;
    try {
      made = new AudioContext({sampleRate: sizesKept.sampleRate});
    } catch (error) {
      throw new Error('music: no audio context at ' + sizesKept.sampleRate + ' Hz: ' + (error && error.message));
    }
    context = made;
    if (gestured)
      made.resume().catch(() => {});
    else
      made.suspend();
    // Every cell so far goes with the node; later ones follow as changes.
    const cells = [];
    for (const [key, value] of table) {
      const [track, step] = key.split(',');
      cells.push(Number(track), Number(step), value);
    }
    unsent = [];
    return createNode(made, Object.assign({}, settingsKept, {cells})).then((created) => {
      if (closed || mine !== generation) {
        created.node.port.postMessage('close');
        return null;
      }
      node = created.node;
      node.connect(made.destination);
      flush();
      return created.ready;
    });
  }

  function rebuild() {
    engineModule(settingsKept.engine).then(() => (closed ? null : build())).catch(fail);
  }

  // After a gesture or the page shown again: a suspended or interrupted context is
  // resumed; a closed one, or one "running" with a clock that does not move (a lost
  // output device), is replaced by a new one.
  function wake() {
    if (closed || !opened || !gestured || !context)
      return;
    const state = context.state;
    if (state === 'closed')
      rebuild();
    else if (state !== 'running')
      context.resume().catch(() => {});
    else
      checkClock();
  }

  // A context that says it runs but whose clock stands still for a second plays nothing
  // (its output device went away): it is replaced. Only a context that already ran is
  // watched: one just resumed may take a while to start its clock on a busy machine.
  function checkClock() {
    if (clockCheck || closed || !context)
      return;
    const watched = context;
    const before = watched.currentTime;
    clockCheck = setTimeout(() => {
      clockCheck = null;
      if (watched === context && !closed && watched.state === 'running' && watched.currentTime === before)
        rebuild();
    }, 1000);
  }

  // Every gesture asks: a browser may not count every key (Chrome does not count
  // Escape) as one that allows sound, and an interruption may come at any time.
  function onGesture() {
    gestured = true;
    wake();
  }

  function onVisibility() {
    if (document.visibilityState === 'visible')
      wake();
  }

  function stopListening() {
    for (const type of gestures)
      window.removeEventListener(type, onGesture, true);
    document.removeEventListener('visibilitychange', onVisibility);
  }

  function closeMusic() {
    if (closed)
      return;
    closed = true;
    unsent = [];
    table.clear();
    stopListening();
    if (clockCheck)
      clearTimeout(clockCheck);
    clockCheck = null;
    dropContext();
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

    /// Set by the page to hear of a music that failed once open() was called: called
    /// with one line saying why (the game then plays in silence). The same line comes
    /// as a 'tindlebay-music-failed' event on window (event.detail).
    onfailure: null,

    /// Builds the music (once): {patches: [bass, pad, hi, duck texts], pitches: [the
    /// pitch table]}. Returns at once; the promise settles when the worklet plays (or
    /// cannot, which closes the music and is reported). The sound starts on the first
    /// key, click or touch, not before.
    open(settings) {
      if (opened || closed)
        return Promise.resolve(null);
      if (this.unsupported()) {
        closeMusic(); // nothing is kept for a music that cannot play
        return Promise.resolve(null);
      }
      opened = true;
      // Listening at once and for the page's lifetime: a gesture while the engine loads
      // still starts the sound, and a later one brings it back after an interruption.
      for (const type of gestures)
        window.addEventListener(type, onGesture, true);
      document.addEventListener('visibilitychange', onVisibility);
      const file = settings.engine || engineFile();
      const seed = settings.seed === undefined ? Math.floor(Math.random() * 4294967296) : settings.seed >>> 0;
      settingsKept = Object.assign({}, settings, {engine: file, seed});
      return afterNextFrame().then(() => engineModule(file)).then((module) => {
        if (closed)
          return null;
        sizesKept = engineSizes(module);
        return build();
      }).catch(fail);
    },

    /// Brings the sound back if it was interrupted, and counts as the gesture that may
    /// start it: for page code to call from its own key, tap or input handlers, where
    /// the page's listeners might not see the gesture.
    wake: onGesture,

    /// Cell [track][step] now holds value (-1 empty); called for changes only. Sent to
    /// the worklet with the other changes of this task; kept until the worklet exists.
    /// Cells out of the engine's table are ignored there.
    setCell(track, step, value) {
      const int32 = (number) => (number | 0) === number;
      if (closed || !int32(track) || !int32(step) || !int32(value))
        return;
      table.set(track + ',' + step, value);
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

    /// Set by the page: called once with the reason when the music could not start
    /// after all (its module did not load or compile, no audio context, ...).
    onfailure: null,

    /// For tests: a music node of its own in any audio context (see createNode above).
    createNode,
    /// For tests: the sizes and rate of the engine module this browser runs (see
    /// engineSizes above), as a promise.
    sizes: (file) => engineModule(file || engineFile()).then(engineSizes),
  };
})();
