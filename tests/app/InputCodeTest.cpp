/*
 * Checks how raw keys, joystick inputs, axis positions and window coordinates become the program's
 * own numbers, using fixed inputs and exact expected results. The tests share no state and can run
 * in any order. Keys and joystick inputs draw on one number range: the highest key code here is 67
 * and joystick codes begin at 68.
 */
#include "app/InputCode.h"

#include <gtest/gtest.h>

// Runs are checked at their two ends: letters 1 to 26, digits 27 to 36, keypad digits 51 to 60.
// Left and right modifiers share a code, and 0 means the symbol has none, which covers negative
// and very large values too.
TEST(InputCode, KeyTable) {
    const struct {
        int symbol;
        InputCode code;
    } cases[] = {
        {SDLK_a, 1},        {SDLK_z, 26},        {SDLK_0, 27},       {SDLK_9, 36},      {SDLK_TAB, 37},
        {SDLK_LSHIFT, 38},  {SDLK_RSHIFT, 38},   {SDLK_LCTRL, 39},   {SDLK_RCTRL, 39},  {SDLK_LALT, 40},
        {SDLK_RALT, 40},    {SDLK_SPACE, 41},    {SDLK_RETURN, 42},  {SDLK_UP, 43},     {SDLK_LEFT, 44},
        {SDLK_RIGHT, 45},   {SDLK_DOWN, 46},     {SDLK_HOME, 47},    {SDLK_END, 48},    {SDLK_PAGEUP, 49},
        {SDLK_PAGEDOWN, 50}, {SDLK_KP0, 51},     {SDLK_KP9, 60},     {SDLK_MINUS, 61},  {SDLK_EQUALS, 62},
        {SDLK_BACKSPACE, 63}, {SDLK_DELETE, 64}, {SDLK_ESCAPE, 65},  {SDLK_COMMA, 66},  {SDLK_PERIOD, 67},
        // Unlisted: insert, function keys, keypad operators, capitals' symbols never arrive.
        {SDLK_INSERT, 0},   {SDLK_F1, 0},        {SDLK_KP_PLUS, 0},  {SDLK_KP_ENTER, 0}, {SDLK_SLASH, 0},
        {SDLK_LEFTPAREN, 0}, {0, 0},             {-1, 0},            {100000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inputCodeForKey(c.symbol), c.code) << "symbol " << c.symbol;
    // Symbol values are SDL's own.
    EXPECT_EQ(SDLK_UP, 273);
    EXPECT_EQ(SDLK_KP0, 256);
}

// Joysticks 0 to 3 follow 68 + 20 * joystick + input, so (3, 19) gives 68 + 60 + 19 = 147.
// Joysticks 4 and 5 give 78 whatever the input.
TEST(InputCode, JoystickCodes) {
    EXPECT_EQ(inputCodeForJoystick(0, 4), 72); // button 0
    EXPECT_EQ(inputCodeForJoystick(0, 0), 68);
    EXPECT_EQ(inputCodeForJoystick(1, 0), 88);
    EXPECT_EQ(inputCodeForJoystick(3, 19), 147);
    EXPECT_EQ(inputCodeForJoystick(4, 0), 78);
    EXPECT_EQ(inputCodeForJoystick(5, 7), 78);
}

// The sign of the value picks the direction and the magnitude is its absolute value. At 0, axes 0
// and 2 report both their directions, hence the room for two results.
TEST(InputCode, AxisDirections) {
    struct Case {
        int axis;
        float value;
        std::vector<std::pair<int, float>> calls;
    };
    const Case cases[] = {
        {0, -0.5f, {{3, 0.5f}}}, {0, 0.25f, {{1, 0.25f}}}, {0, 0.0f, {{3, 0.0f}, {1, 0.0f}}},
        {1, -1.0f, {{0, 1.0f}}}, {1, 0.5f, {{2, 0.5f}}},   {1, 0.0f, {{2, 0.0f}}},
        {2, -0.5f, {{5, 0.5f}}}, {2, 0.5f, {{4, 0.5f}}},   {2, 0.0f, {{5, 0.0f}, {4, 0.0f}}},
        {3, -0.5f, {{9, 0.5f}}}, {3, 0.5f, {{7, 0.5f}}},   {3, 0.0f, {{7, 0.0f}}},
        {4, -0.5f, {{6, 0.5f}}}, {4, 0.5f, {{8, 0.5f}}},   {4, 0.0f, {{8, 0.0f}}},
        {5, -0.5f, {{0, 0.5f}}}, {9, 0.5f, {{0, 0.5f}}},   {7, 0.0f, {{0, 0.0f}}},
    };
    for (const Case& c : cases) {
        AxisDirection out[2];
        const int count = axisDirections(c.axis, c.value, out);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by count.
        ASSERT_EQ(count, static_cast<int>(c.calls.size())) << "axis " << c.axis << " value " << c.value;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].direction, c.calls[i].first) << "axis " << c.axis << " value " << c.value;
            EXPECT_EQ(out[i].magnitude, c.calls[i].second) << "axis " << c.axis << " value " << c.value;
        }
    }
}

// The result is position * virtual size / window size: 960 * 1280 / 1920 = 640.
TEST(InputCode, WindowToVirtual) {
    EXPECT_EQ(windowToVirtual(640, 1280, 1280), 640);
    EXPECT_EQ(windowToVirtual(960, 1920, 1280), 640);
    EXPECT_EQ(windowToVirtual(540, 1080, 720), 360);
    EXPECT_EQ(windowToVirtual(1, 3, 1280), 426); // truncated toward zero
    EXPECT_EQ(windowToVirtual(0, 1024, 1280), 0);
    EXPECT_EQ(windowToVirtual(100, 0, 1280), 0); // no division by zero
}
