// The page around the game: checks what the browser offers, shows the loading state and
// any message, carries the adventure's text for screen readers, and starts the game.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var notice = document.getElementById('notice');
  var story = document.getElementById('story');
  var game = document.getElementById('game');

  function showStatus(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  function webglAvailable() {
    try {
      var canvas = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (canvas.getContext('webgl') || canvas.getContext('experimental-webgl')));
    } catch (error) {
      return false;
    }
  }

  if (!webglAvailable()) {
    showStatus('');
    showNotice('Tindlebay draws with WebGL, which this browser has switched off or lacks. ' +
               'Try another browser, or turn on hardware acceleration.');
    return;
  }

  var music = window.TindlebayMusic;
  if (!music)
    showNotice('The music player of this page did not load, so the game plays silently.');
  else if (music.unsupported && music.unsupported())
    showNotice(music.unsupported());  // says why, and that the game plays without music

  window.Module = {
    canvas: document.getElementById('canvas'),
    // Keys reach the game wherever the focus is in the page.
    keyboardListeningElement: document,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // emscripten reports "Downloading data... (x/y)" while the files arrive.
      var progress = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (progress && Number(progress[2]) > 0)
        showStatus('Loading Tindlebay… ' + Math.floor(100 * Number(progress[1]) / Number(progress[2])) + '%');
      else if (text)
        showStatus('Loading Tindlebay…');
    },
    onRuntimeInitialized: function () {
      showStatus('');
      game.focus();
    },
    // The adventure's text as tindlebay-text prints it, after each command.
    announce: function (text) {
      // The game speaks after each drawn frame that changed its text, the first one
      // included: when that was, for the start-up benchmark.
      if (window.tindlebayFirstFrame === undefined)
        window.tindlebayFirstFrame = performance.now();
      story.textContent = text;
    },
    gameEnded: function () {
      var ended = 'The game has ended. To play again, reload this page.';
      showNotice(ended);
      story.textContent = ended + '\n';
      document.body.classList.add('ended');
    },
    onAbort: function (what) {
      showStatus('');
      showNotice('Tindlebay stopped with an error: ' + what + '. Reload the page to try again.');
    },
  };

  var script = document.createElement('script');
  script.src = 'tindlebay.js';
  script.onerror = function () {
    showStatus('');
    showNotice('The game could not be loaded. Check the connection and reload the page.');
  };
  document.body.appendChild(script);
})();
