/*
 * Translates SDL key symbols, joystick inputs and window pixels into the small integers and
 * virtual units that the game works with. The functions keep no state, so they can be called in
 * any order. A direction number written by axisDirections can be passed as the input argument of
 * inputCodeForJoystick.
 */
#include "app/InputCode.h"

#include <cmath>

InputCode inputCodeForKey(int sym) {
    // SDL 1.2 letter symbols are consecutive lower-case ASCII codes, so c gives 1 + 2 = 3.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 1 + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return 27 + (sym - SDLK_0);
    if (sym >= SDLK_KP0 && sym <= SDLK_KP9)
        return 51 + (sym - SDLK_KP0);
    switch (sym) {
    case SDLK_TAB: return 37;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 38;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 39;
    case SDLK_LALT:
    case SDLK_RALT: return 40;
    case SDLK_SPACE: return 41;
    case SDLK_RETURN: return 42;
    case SDLK_UP: return 43;
    case SDLK_LEFT: return 44;
    case SDLK_RIGHT: return 45;
    case SDLK_DOWN: return 46;
    case SDLK_HOME: return 47;
    case SDLK_END: return 48;
    case SDLK_PAGEUP: return 49;
    case SDLK_PAGEDOWN: return 50;
    case SDLK_MINUS: return 61;
    case SDLK_EQUALS: return 62;
    case SDLK_BACKSPACE: return 63;
    case SDLK_DELETE: return 64;
    case SDLK_ESCAPE: return 65;
    case SDLK_COMMA: return 66;
    case SDLK_PERIOD: return 67;
    default: return 0;
    }
}

InputCode inputCodeForJoystick(int joystick, int input) {
    // Joystick 2 with input 5 gives 68 + 40 + 5 = 113; the input number itself is not
    // range-checked.
    if (joystick >= 0 && joystick <= 3)
        return 68 + 20 * joystick + input;
    return 78;
}

int axisDirections(int axis, float value, AxisDirection out[2]) {
    const float magnitude = std::fabs(value);
    // Per axis: direction for negative values, for positive values; a two-sided
    // axis reports both directions at exactly 0, a one-sided one the positive one.
    struct AxisLayout {
        int negative;
        int positive;
        bool bothAtZero;
    };
    // The row index is the axis number: axis 0 at -0.5 reports direction 3 with magnitude 0.5.
    static const AxisLayout layouts[5] = {{3, 1, true}, {0, 2, false}, {5, 4, true}, {9, 7, false}, {6, 8, false}};
    // An axis without a row reports direction 0 whatever the sign of the value.
    if (axis < 0 || axis > 4) {
        out[0] = {0, magnitude};
        return 1;
    }
    const AxisLayout& layout = layouts[axis];
    if (value < 0.0f) {
        out[0] = {layout.negative, magnitude};
        return 1;
    }
    if (value > 0.0f) {
        out[0] = {layout.positive, magnitude};
        return 1;
    }
    // At 0 the sign no longer tells which side was held, so both directions get magnitude 0.
    if (layout.bothAtZero) {
        out[0] = {layout.negative, 0.0f};
        out[1] = {layout.positive, 0.0f};
        return 2;
    }
    out[0] = {layout.positive, 0.0f};
    return 1;
}

int windowToVirtual(int coordinate, int windowSize, int virtualSize) {
    if (windowSize <= 0)
        return 0;
    // Integer division would give 0 inside the window. Pixel 320 of 640 gives 0.5, which is 400 of
    // 800 virtual units.
    const float fraction = static_cast<float>(coordinate) / static_cast<float>(windowSize);
    const float scaled = fraction * static_cast<float>(virtualSize);
    return static_cast<int>(scaled);
}
