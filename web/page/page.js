// The page around the game: checks what the browser offers, shows the loading state and
// any message, says what is new in the adventure for screen readers, and starts the
// game; once the game has ended, it says so and offers to play again.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var notice = document.getElementById('notice');
  var story = document.getElementById('story');
  var regions = story.querySelectorAll('.said');
  var game = document.getElementById('game');
  var ended = document.getElementById('ended');
  var playAgain = document.getElementById('play-again');
  var started = false;
  var stopped = false;

  function showStatus(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  // Speaks parts ([{kind, text}], in order: each a paragraph ending in a line break)
  // in the region not used last, and empties the other: a screen reader speaks a region
  // whose text changed, so the same answer twice is spoken twice. #story's text is
  // what was said last; its data-said counts the announcements.
  var turn = 0;
  var lastSaid = '';
  function say(parts) {
    var region = regions[turn];
    turn = 1 - turn;
    regions[turn].textContent = '';
    var paragraphs = document.createDocumentFragment();
    var text = '';
    parts.forEach(function (part) {
      var paragraph = document.createElement('p');
      paragraph.className = part.kind;
      paragraph.textContent = /\n$/.test(part.text) ? part.text : part.text + '\n';
      text += paragraph.textContent;
      paragraphs.appendChild(paragraph);
    });
    // A screen reader (Orca) drops a live message the same as the one before, whichever
    // region it came from: a repeat carries a trailing space the other one lacked,
    // inside its last paragraph (an element of its own would be spoken as a change).
    if (text === lastSaid && paragraphs.lastChild) {
      var variant = document.createElement('span');
      variant.className = 'repeat';
      variant.textContent = ' ';
      paragraphs.lastChild.appendChild(variant);
      text += ' ';
    }
    lastSaid = text;
    region.textContent = '';
    region.appendChild(paragraphs);
    story.dataset.said = String(Number(story.dataset.said || 0) + 1);
  }

  // What the last announcement of the adventure held, to say only what changed.
  var heard = {adventure: null, place: null, room: null, inventory: null};
  function announceAdventure(parts) {
    var fresh = parts.adventure !== heard.adventure;
    var moved = fresh || parts.place !== heard.place || parts.room !== heard.room;
    var said = [];
    // The answer first: it is what the player asked for.
    if (parts.answer)
      said.push({kind: 'answer', text: parts.answer});
    if (moved)
      said.push({kind: 'room', text: parts.room});
    if (fresh || parts.inventory !== heard.inventory)
      said.push({kind: 'inventory', text: parts.inventory});
    // A command with no answer that changed nothing still ran: the room's first line.
    if (!said.length)
      said.push({kind: 'room brief', text: parts.room.split('\n')[0]});
    heard = {adventure: parts.adventure, place: parts.place, room: parts.room, inventory: parts.inventory};
    say(said);
  }

  // The game could not start: its reason, not "the game has ended".
  function startFailed(reason) {
    if (stopped)
      return;
    stopped = true;
    showStatus('');
    showNotice('Tindlebay could not start: ' + reason + '. Reload the page to try again.');
  }

  function lacksWebgl() {
    stopped = true;
    showStatus('');
    showNotice('Tindlebay draws with WebGL, which this browser has switched off or lacks. ' +
               'Try another browser, or turn on hardware acceleration.');
  }

  // A browser without WebGL at all gets the message and not the game. One that has it
  // switched off is found out when the game asks its canvas for a context: a context
  // made only to ask would cost the first frame as much again (a tenth of it in
  // Chromium), so none is.
  if (!window.WebGLRenderingContext) {
    lacksWebgl();
    return;
  }
  var canvas = document.getElementById('canvas');
  var getContext = canvas.getContext;
  canvas.getContext = function (kind) {
    var context = getContext.apply(canvas, arguments);
    if (!context && /webgl/.test(kind) && window.Module && !Module.webglRefused) {
      Module.webglRefused = true;  // the game stops before its first frame (WebMain.cpp)
      lacksWebgl();
    }
    return context;
  };

  var music = window.TindlebayMusic;
  if (!music)
    showNotice('The music player of this page did not load, so the game plays silently.');
  else if (music.unsupported && music.unsupported())
    showNotice(music.unsupported());  // says why, and that the game plays without music
  else
    music.onfailure = function () {
      showNotice('The music could not start, so the game plays silently.');
    };

  // Until the game runs, an uncaught error (a data file that did not arrive, say) means
  // it will not start: the loading message would otherwise stay for ever.
  window.addEventListener('error', function (event) {
    if (!started)
      startFailed(String(event.message || 'an error while loading').replace(/^Uncaught (Error: )?/, ''));
  });

  playAgain.addEventListener('click', function () { window.location.reload(); });
  // Keys on the button are the button's, not the ended game's: its key listeners would
  // cancel them (Return presses a button on keypress).
  ['keydown', 'keypress', 'keyup'].forEach(function (type) {
    playAgain.addEventListener(type, function (event) { event.stopPropagation(); });
  });

  window.Module = {
    canvas: canvas,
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
      started = true;
      showStatus('');
      game.focus();
    },
    // The title's text ({title}), or the adventure's parts after each command
    // ({adventure, place, room, inventory, answer}, each as tindlebay-text prints it).
    announce: function (parts) {
      // The game speaks after each drawn frame that changed its text, the first one
      // included: when that was, for the start-up benchmark.
      if (window.tindlebayFirstFrame === undefined)
        window.tindlebayFirstFrame = performance.now();
      if (parts.title !== undefined) {
        heard.adventure = null;
        say([{kind: 'title', text: parts.title}]);
      } else {
        announceAdventure(parts);
      }
    },
    // Escape on the title: the picture left is stale, so it is set apart, and the way
    // back is a button (a reload).
    gameEnded: function () {
      stopped = true;
      notice.hidden = true;
      document.body.classList.add('ended');
      ended.hidden = false;
      say([{kind: 'ended', text: 'The game has ended.'}]);
      playAgain.focus();
    },
    startFailed: startFailed,
    onAbort: function (what) {
      if (!started) {
        startFailed(String(what));
        return;
      }
      stopped = true;
      showStatus('');
      showNotice('Tindlebay stopped with an error: ' + what + '. Reload the page to try again.');
    },
  };

  var script = document.createElement('script');
  script.src = 'tindlebay.js';
  script.onerror = function () {
    stopped = true;
    showStatus('');
    showNotice('The game could not be loaded. Check the connection and reload the page.');
  };
  // Once the page's other scripts (touch.js) have run and set up their part of Module:
  // the game's script, asked for early by the page's head, may be here before them.
  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', function () { document.body.appendChild(script); });
  else
    document.body.appendChild(script);
})();
