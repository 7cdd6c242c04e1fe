#pragma once

// SDL.h, not SDL_keyboard.h alone: emscripten's SDL 1.2 names SDL_keysym in its compatibility header.
#include <SDL/SDL.h>

/// The raw key input handed to game states with every key action: SDL 1.2's key
/// record (scan code, key symbol, modifiers, Unicode). Key repeat and Unicode
/// translation are off, so states rely on the key symbol. An empty record (every
/// field 0) comes with joystick buttons.
using KeyRecord = SDL_keysym;

/// The game's own small integer for a key or joystick input, looked up in the
/// Application's action table:
///   0 unlisted key; 1-26 a-z; 27-36 digits 0-9; 37 tab; 38 shift; 39 control; 40 alt;
///   41 space; 42 return; 43 up; 44 left; 45 right; 46 down; 47 home; 48 end;
///   49 page up; 50 page down; 51-60 keypad 0-9; 61 minus; 62 equals; 63 backspace;
///   64 delete; 65 escape; 66 comma; 67 full stop;
///   68 + 20 x joystick + input for joysticks 0 to 3; 78 for any joystick from 4 on.
using InputCode = int;

/// The code of an SDL 1.2 key symbol (0 for keys not in the table above).
InputCode inputCodeForKey(int keySymbol);

/// The code of joystick input number n (axis direction 0-9, or button index + 4).
InputCode inputCodeForJoystick(int joystick, int input);

/// One axisMoved call: the direction (input number) and the magnitude passed on.
struct AxisDirection {
    int direction;
    float magnitude;
};

/// Directions for a value v (-1 to just under 1) of an axis: one entry, or two
/// (both with magnitude 0) when a two-sided axis returns to exactly 0.
/// Returns the number of entries written to out (1 or 2).
int axisDirections(int axis, float value, AxisDirection out[2]);

/// Window pixel coordinate to virtual units: (coordinate / windowSize) x virtualSize,
/// each step in single precision, truncated toward zero. A window size of 0 or less
/// gives 0.
int windowToVirtual(int coordinate, int windowSize, int virtualSize);
