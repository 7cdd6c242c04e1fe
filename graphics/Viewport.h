#pragma once

/// A rectangle in window pixels; y is measured from the window's bottom edge, as GL does.
struct ViewRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

/// Fits the virtual screen into a window with its aspect ratio kept: centred, with
/// black bars above and below (a taller window) or left and right (a wider one).
ViewRect letterboxViewport(int virtualWidth, int virtualHeight, float windowWidth, float windowHeight);
