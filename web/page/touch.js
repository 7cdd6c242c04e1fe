// What a phone needs to play: the command field its keyboard types into (whatever it
// receives reaches the game as the keys a keyboard gives), the controls for the keys a
// phone lacks, and a canvas that fills what the keyboard leaves of the screen, drawn at
// the screen's own pixel density. Loaded after page.js, before the game.
(function () {
  'use strict';
  const Module = window.Module;
  if (!Module)
    return; // page.js found no way to run the game

  const field = document.getElementById('command-line');
  const game = document.getElementById('game');
  const controls = document.getElementById('touch-controls');
  const leave = document.getElementById('touch-escape');
  const showKeyboard = document.getElementById('touch-keyboard');

  // --- keys ---------------------------------------------------------------------------

  // The keyCode and key a keyboard gives for a character the game types, or null for
  // one it cannot type (a keyboard's key for it types nothing either). Letters type
  // in lower case whatever the shift state, as on a keyboard.
  const keyCodes = {' ': 32, '(': 57, ')': 48, '-': 189, '.': 190};
  function keyFor(character) {
    if (character >= 'a' && character <= 'z')
      return [character.toUpperCase().charCodeAt(0), character];
    if (character >= 'A' && character <= 'Z')
      return [character.charCodeAt(0), character.toLowerCase()];
    if (character >= '0' && character <= '9')
      return [character.charCodeAt(0), character];
    if (character in keyCodes)
      return [keyCodes[character], character];
    return null;
  }
  const typeable = (text) => Array.from(text).filter((character) => keyFor(character)).join('');

  const backspace = '\b';
  const enter = '\r';
  const escape = '\x1b';
  const namedKeys = {[backspace]: [8, 'Backspace'], [enter]: [13, 'Enter'], [escape]: [27, 'Escape']};

  // Keys not yet sent, as texts whose characters are typeable characters or the named
  // keys above; taken in bounded numbers per frame, so that a paste of any length
  // reaches the game without holding up the page (or overflowing SDL's event queue).
  const keysPerFrame = 200;
  const waiting = [];
  let waitingAt = 0; // into waiting[0]
  let sentThisFrame = 0;
  let frameAsked = false;

  function nextFrame() {
    frameAsked = false;
    sentThisFrame = 0;
    sendWaiting();
  }

  function sendWaiting() {
    if (!Module.pressKey) {
      // The game is not running yet: what was typed goes to it once it is.
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(nextFrame);
      }
      return;
    }
    while (waiting.length > 0 && sentThisFrame < keysPerFrame) {
      const text = waiting[0];
      const end = Math.min(text.length, waitingAt + keysPerFrame - sentThisFrame);
      for (; waitingAt < end; ++waitingAt, ++sentThisFrame) {
        const character = text[waitingAt];
        const key = namedKeys[character] || keyFor(character);
        Module.pressKey(key[0], key[1]);
      }
      if (waitingAt === text.length) {
        waiting.shift();
        waitingAt = 0;
      }
    }
    if (waiting.length > 0 && !frameAsked) {
      frameAsked = true;
      requestAnimationFrame(nextFrame);
    }
  }

  function send(keys) {
    if (!keys)
      return;
    waiting.push(keys);
    sendWaiting();
  }

  // --- the command field ----------------------------------------------------------------

  // The typeable characters already sent for what the field holds: only while an input
  // method composes a word does it hold anything, and each change of the word is sent
  // as the Backspaces and characters that turn the last one into it.
  let sent = '';
  let composing = false;

  function sendChange(from, to) {
    let common = 0;
    while (common < from.length && common < to.length && from[common] === to[common])
      ++common;
    send(backspace.repeat(from.length - common) + to.slice(common));
  }

  // Takes what the field holds: while composing, as the word so far; otherwise as typed
  // text, each line break a Return, and empties the field for the next.
  function readField() {
    const lines = field.value.split(/\r\n|\r|\n/);
    if (composing) {
      const word = typeable(lines.join(''));
      sendChange(sent, word);
      sent = word;
      return;
    }
    sendChange(sent, typeable(lines[0]));
    for (let i = 1; i < lines.length; ++i)
      send(enter + typeable(lines[i]));
    sent = '';
    field.value = '';
  }

  field.addEventListener('compositionstart', () => { composing = true; });
  field.addEventListener('compositionend', () => {
    composing = false;
    readField();
  });
  field.addEventListener('input', readField);
  // The field is empty between reads, where deleting changes nothing and so gives no
  // input event: a deletion backwards is a Backspace for the game's own line.
  field.addEventListener('beforeinput', (event) => {
    if (composing || event.isComposing || field.value !== '')
      return;
    if (event.inputType === 'deleteContentBackward') {
      event.preventDefault();
      send(backspace);
    }
  });

  function focusField() {
    if (document.activeElement !== field)
      field.focus({preventScroll: true});
  }

  // A tap anywhere on the game: on its pointerup, when phones let a page raise their
  // keyboard. The tap itself starts the adventure and the sound, as a click does.
  game.addEventListener('pointerup', focusField);
  // A click without a pointer before it: a screen reader's own "click" on the game (its
  // Return in browse mode) starts the adventure, and should bring it to typing too.
  game.addEventListener('click', (event) => {
    if (!event.target.closest('button'))
      focusField();
  });

  // --- the controls a phone lacks -------------------------------------------------------

  leave.addEventListener('click', () => send(escape));
  showKeyboard.addEventListener('click', () => {
    field.blur(); // a field that kept its focus while its keyboard was closed raises none
    field.focus({preventScroll: true});
  });

  // WebMain tells when the title shows and when the adventure does.
  Module.showsTitle = (title) => {
    document.body.classList.toggle('title', !!title);
    // The visible text starts the name, as speech input and screen readers expect.
    leave.setAttribute('aria-label', title ? 'Esc: end the game' : 'Esc: leave the adventure');
  };

  // --- the canvas's size ----------------------------------------------------------------

  // The backing store's pixels per CSS pixel: the screen's, but no more than 3 (no
  // phone's eye sees finer, and the game redraws every pixel each frame) nor more than
  // keeps the long side within 4096 pixels (larger WebGL drawing buffers are shrunk by
  // the browser or refused by phones' GPUs, and cost their memory many times over).
  const maxRatio = 3;
  const maxSide = 4096;
  let shown = '';

  // Called by the game before each frame: puts the canvas over what is visible of the
  // page (the visual viewport: what the keyboard leaves of the screen, unless the
  // player has zoomed in) and returns the backing store's size for the game to draw at.
  Module.fitCanvas = () => {
    const viewport = window.visualViewport;
    const visual = viewport && Math.abs(viewport.scale - 1) < 0.01;
    const left = visual ? Math.round(viewport.offsetLeft) : 0;
    const top = visual ? Math.round(viewport.offsetTop) : 0;
    const width = Math.max(1, Math.floor(visual ? viewport.width : window.innerWidth));
    const height = Math.max(1, Math.floor(visual ? viewport.height : window.innerHeight));
    const layout = `${left},${top},${width},${height}`;
    if (layout !== shown) {
      shown = layout;
      game.style.left = `${left}px`;
      game.style.top = `${top}px`;
      game.style.width = `${width}px`;
      game.style.height = `${height}px`;
      controls.style.top = `${top}px`;
    }
    const ratio = Math.min(window.devicePixelRatio || 1, maxRatio, maxSide / Math.max(width, height));
    return {width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio))};
  };

  // --- start and end --------------------------------------------------------------------

  const started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started)
      started.apply(this, arguments);
    controls.hidden = false;
  };
  // Keys and screen readers type here too: an editable field with the focus is what
  // puts a screen reader into its typing mode. Taken at the first key (or tap), not at
  // load: a screen reader still reading the new page aloud does not switch modes for a
  // focus given then. A control or button the player moved to keeps its focus.
  const gameOver = () => document.body.classList.contains('ended');
  const unfocused = () => !document.activeElement || document.activeElement === document.body ||
    document.activeElement === game;
  // A screen reader reading the page when the key came stops its reading then, and in
  // doing so may move the browser's focus back to the page just after the key gave it to
  // the field: for a moment after, the field takes it back (not from a control the
  // player moved to), once the reading has stopped and the focus is noticed.
  let keepUntil = 0;
  // The focus first leaves the page, then comes to the field a moment later: a screen
  // reader whose reading caret already rests on the field sees no move otherwise, and
  // only a move to an editable field switches it to typing.
  let coming = false;
  window.addEventListener('keydown', () => {
    if (coming || gameOver() || !unfocused())
      return;
    coming = true;
    keepUntil = performance.now() + 2300;
    if (document.activeElement && document.activeElement !== document.body)
      document.activeElement.blur();
    setTimeout(() => {
      coming = false;
      if (!gameOver() && unfocused())
        focusField();
    }, 300);
  }, true);
  field.addEventListener('focusout', (event) => {
    if (performance.now() > keepUntil || gameOver() || (event.relatedTarget && event.relatedTarget !== game))
      return;
    setTimeout(() => {
      if (!gameOver() && unfocused())
        focusField();
    }, 50);
  });
  const ended = Module.gameEnded;
  Module.gameEnded = function () {
    controls.hidden = true;
    waiting.length = 0;
    if (ended)
      ended.apply(this, arguments);
  };
})();
