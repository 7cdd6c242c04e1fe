#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OpenGLDrawer.h"

namespace GlTest {

/// SDL_Init of the video subsystem, retried for a while: Xvfb without -noreset
/// resets itself whenever its last client leaves (another test program, or our
/// own SDL_Quit) and refuses connections meanwhile.
bool startVideo();

/// The one 1280 x 720 window of this test program, so virtual units are window
/// pixels. Null when there is no display (the tests then skip). Opening a second
/// window would replace the GL context, so every test shares this drawer, as the
/// game shares its one drawer.
OpenGLDrawer* sharedDrawer();

/// Puts the shared drawer back into its start state and begins a frame.
void resetDrawer(OpenGLDrawer& drawer);

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// A grabbed frame, read with y measured from the top like the virtual screen.
class Frame {
public:
    Frame(OpenGLDrawer& drawer, int width, int height);
    Rgb at(int x, int y) const;
    int width() const { return w; }
    int height() const { return h; }
    /// Number of pixels in [x0, x1) x [y0, y1) with any channel above threshold.
    int litPixels(int x0, int y0, int x1, int y1, int threshold = 24) const;
    /// Writes the frame as an 8-bit RGB PNG; false when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    std::unique_ptr<unsigned char[]> pixels;
    int w, h;
};

/// A new[] RGBA buffer of width x height filled with one colour.
unsigned char* solidImage(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t a);

} // namespace GlTest
