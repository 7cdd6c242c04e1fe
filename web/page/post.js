// Added to the end of tindlebay.js: what emscripten's SDL 1.2 needs for this game.

// Keys the game types: its key symbols are the ASCII codes of ( ) - . and the digits.
// Chrome's minus (189) is missing from this SDL's table; ( and ) are shifted digits on
// most keyboards, so the character the key gives decides for these four.
(function () {
  var lookup = SDL.lookupKeyCodeForEvent;
  SDL.lookupKeyCodeForEvent = function (event) {
    if (typeof event.key === 'string' && event.key.length === 1 && '()-.'.indexOf(event.key) >= 0)
      return event.key.charCodeAt(0);
    if (event.keyCode === 189 || event.keyCode === 173)
      return 45;
    return lookup(event);
  };
})();

// A browser reports a gamepad only once a button was pressed, so the game opens it
// while that button may still be down: it starts out released here, so that very
// press reaches the game as a joystick button, as it would on the desktop.
(function () {
  var record = SDL.recordJoystickState;
  SDL.recordJoystickState = function (joystick, state) {
    var opening = !SDL.lastJoystickState[joystick];
    record(joystick, state);
    if (opening) {
      var buttons = SDL.lastJoystickState[joystick].buttons;
      for (var i = 0; i < buttons.length; i++)
        buttons[i] = false;
      SDL.lastJoystickState[joystick].timestamp = -1;
    }
  };
})();

// A soft keyboard or an input method announces its text with a keydown of keyCode 229
// (or one marked isComposing) and then inserts it into the command field, whose input
// becomes keys below: those keydowns (and their keyups) are not keys of the game, and
// must not be cancelled either, or the text never arrives.
(function () {
  var receive = SDL.receiveEvent;
  SDL.receiveEvent = function (event) {
    if ((event.type === 'keydown' || event.type === 'keyup' || event.type === 'keypress') &&
        (event.keyCode === 229 || event.isComposing))
      return;
    receive(event);
  };
})();

// Module.pressKey(keyCode, key): the keydown, keypress and keyup a keyboard gives for
// one key (keyCode as in a browser's KeyboardEvent, key its character or name), sent
// the way real keys reach the game. The command field types with it.
Module.pressKey = function (keyCode, key) {
  var charCode = key.length === 1 ? key.charCodeAt(0) : 0;
  function keyEvent(type) {
    return {type: type, keyCode: keyCode, which: keyCode, charCode: type === 'keypress' ? charCode : 0,
      key: key, location: 0, repeat: false, isComposing: false, preventDefault: function () {}};
  }
  SDL.receiveEvent(keyEvent('keydown'));
  if (charCode)
    SDL.receiveEvent(keyEvent('keypress'));
  SDL.receiveEvent(keyEvent('keyup'));
};

// The glyphs (the items' pictures, and the font's atlas) are not in tindlebay.data,
// which holds only what the title needs: they come in a pack of their own
// (web/pack-files.py: a line of JSON, [["folder/name", size], ...], then the files'
// bytes), asked for once the title is drawn. Module.fetchGlyphs() fetches it and writes
// each file into its folder; then Module.glyphsArrived is set. A failed fetch or a
// broken pack is tried again, three times in all, a little later each time; after that
// the page says why the game cannot go on, and the title stays.
Module.glyphsArrived = false;
Module.fetchGlyphs = function () {
  var attempts = 0;
  function unpack(buffer) {
    var bytes = new Uint8Array(buffer);
    var end = bytes.indexOf(10);
    if (end < 0)
      throw new Error('the glyph pack has no index');
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
    if (!Array.isArray(index))
      throw new Error('the glyph pack has no index');
    var offset = end + 1;
    var files = index.map(function (entry) {
      var name = Array.isArray(entry) ? entry[0] : null;
      var size = Array.isArray(entry) ? entry[1] : -1;
      // A plain folder and a plain name (neither starts with a dot): nothing in a pack
      // can write outside the folders it names.
      if (typeof name !== 'string' || !/^[A-Za-z0-9_][A-Za-z0-9_.-]*\/[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(name) ||
          !Number.isInteger(size) || size < 0 || offset + size > bytes.length)
        throw new Error('the glyph pack is broken');
      offset += size;
      return {name: name, bytes: bytes.subarray(offset - size, offset)};
    });
    // All or none: written only once the whole index has checked out.
    files.forEach(function (file) {
      FS.mkdirTree('/' + file.name.split('/')[0]);
      FS.writeFile('/' + file.name, file.bytes);
    });
  }
  function attempt() {
    fetch('tindlebay-glyphs.data').then(function (response) {
      if (!response.ok)
        throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      unpack(buffer);
      Module.glyphsArrived = true;
    }).catch(function (error) {
      if (++attempts < 3) {
        setTimeout(attempt, 1000 * attempts);
        return;
      }
      if (Module.startFailed)
        Module.startFailed('its pictures did not arrive (' + (error && error.message || error) + ')');
    });
  }
  attempt();
};
