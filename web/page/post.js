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
