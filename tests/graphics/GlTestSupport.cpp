/*
 * Opens the one SDL window that the GL tests draw in, reads frames back from it, and makes or
 * saves pixel buffers. The first call of sharedDrawer starts video and opens the window; later
 * calls get the same drawer, so resetDrawer has to undo what an earlier test left set. A Frame
 * holds a grabbed picture whose rows run bottom first, and at and savePng both turn them over.
 */
#include "GlTestSupport.h"

#include <SDL/SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace GlTest {

bool startVideo() {
    // Forty tries with 50 ms between them give up after about two seconds.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        SDL_Delay(50);
    }
    return false;
}

OpenGLDrawer* sharedDrawer() {
    // The static is initialised once, so a null result is kept too and later calls do not try
    // again. The drawer is never deleted and lives until the process ends.
    static OpenGLDrawer* drawer = [] () -> OpenGLDrawer* {
        if (std::getenv("DISPLAY") == nullptr || !startVideo())
            return nullptr;
        auto* opened = new OpenGLDrawer(1280, 720);
        if (!opened->initialise(1280, 720, false, 0)) {
            delete opened;
            return nullptr;
        }
        return opened;
    }();
    return drawer;
}

void resetDrawer(OpenGLDrawer& drawer) {
    drawer.unbindRenderTarget();
    drawer.useShader(0, 0);
    drawer.setBlendMode(Normal);
    drawer.setLinearFiltering(true);
    drawer.beginFrame();
}

// Takes over the grabbed buffer. Width and height must be those of the grabbed frame, since at and
// savePng compute their offsets from them.
Frame::Frame(OpenGLDrawer& drawer, int width, int height)
    : pixels(drawer.grabFrame()), w(width), h(height) {}

Rgb Frame::at(int x, int y) const {
    // Rows are packed at three bytes a pixel. In a frame 720 high, y = 0 reads row 719.
    // Coordinates are not checked against the frame.
    const unsigned char* p = pixels.get() + (std::size_t(h - 1 - y) * w + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

int Frame::litPixels(int x0, int y0, int x1, int y1, int threshold) const {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = at(x, y);
            if (c.r > threshold || c.g > threshold || c.b > threshold)
                ++lit;
        }
    return lit;
}

bool Frame::savePng(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // A libpng error jumps back to this setjmp with a nonzero value, which skips the block, leaves
    // written false and still reaches the clean-up below.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The GL hands rows over bottom first; a picture file wants the top first.
        for (int y = 0; y < h; ++y)
            png_write_row(png, pixels.get() + std::size_t(h - 1 - y) * w * 3);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return written;
}

unsigned char* solidImage(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t a) {
    // The caller owns the buffer and must release it with delete[].
    auto* pixels = new unsigned char[std::size_t(width) * height * 4];
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        pixels[i * 4 + 0] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = a;
    }
    return pixels;
}

} // namespace GlTest
