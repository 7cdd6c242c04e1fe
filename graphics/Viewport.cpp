/*
 * Compares height-to-width ratios to choose the side that fills the window, scales the other side
 * to match and halves the leftover space to centre it. A width or height of zero or less gives an
 * empty rectangle.
 */
#include "graphics/Viewport.h"

ViewRect letterboxViewport(int virtualWidth, int virtualHeight, float windowWidth, float windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || virtualWidth <= 0 || virtualHeight <= 0)
        return ViewRect();
    const float virtualAspect = float(virtualHeight) / float(virtualWidth);
    const float windowAspect = windowHeight / windowWidth;
    ViewRect view;
    if (virtualAspect == windowAspect) {
        view.width = windowWidth;
        view.height = windowHeight;
    } else if (virtualAspect > windowAspect) {
        view.height = windowHeight;
        // Virtual 1280x720 in a 1000x450 window gives width 800 and x 100.
        view.width = float(virtualWidth) / float(virtualHeight) * windowHeight;
        view.x = (windowWidth - view.width) * 0.5f;
    } else {
        view.width = windowWidth;
        view.height = virtualAspect * windowWidth;
        view.y = (windowHeight - view.height) * 0.5f;
    }
    return view;
}
