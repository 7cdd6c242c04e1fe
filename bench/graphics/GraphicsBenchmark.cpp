// Start-up costs of the graphics, on a real GL context: the font atlas of the
// adventure screen, and decoding + uploading every built-in picture.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <iostream>
#include <stdexcept>
#include <vector>

#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"
#include "graphics/OpenGLDrawer.h"
#include "graphics/OpenGLFont.h"

namespace {

OpenGLDrawer* drawer = nullptr;

void buildFont() {
    OpenGLFont font("MarsNeedsCunnilingus.ttf", 48);
    if (!font.loaded())
        throw std::runtime_error("font not found");
    // The game keeps its atlas for the whole run; here each round gives it back.
    const GLuint texture = font.texture();
    glDeleteTextures(1, &texture);
}

void decodeAndUploadPictures() {
    std::vector<BuiltinImages::Block> blocks;
    for (int i = 0; i < BuiltinImages::glyphCount; ++i)
        blocks.push_back(BuiltinImages::glyph(i));
    blocks.push_back(BuiltinImages::background());
    blocks.push_back(BuiltinImages::title());
    blocks.push_back(BuiltinImages::line());

    ImageDecoder decoder;
    std::vector<std::uint32_t> handles;
    for (const BuiltinImages::Block& block : blocks) {
        const DecodedImage image = decoder.decode(block.data, block.size);
        handles.push_back(drawer->createTexture(image.pixels, unsigned(image.width), unsigned(image.height)));
    }
    glFinish();
    for (const std::uint32_t handle : handles)
        drawer->deleteTexture(handle);
}

void BM_FontAtlas(benchmark::State& state) {
    for (auto _ : state) {
        buildFont();
        glFinish();
    }
}
BENCHMARK(BM_FontAtlas)->Unit(benchmark::kMillisecond);

void BM_DecodeAndUploadPictures(benchmark::State& state) {
    for (auto _ : state)
        decodeAndUploadPictures();
}
BENCHMARK(BM_DecodeAndUploadPictures)->Unit(benchmark::kMillisecond);

// What the first frames of a run pay for graphics: the atlas and every picture.
void BM_FontAndPictures(benchmark::State& state) {
    for (auto _ : state) {
        buildFont();
        decodeAndUploadPictures();
    }
}
BENCHMARK(BM_FontAndPictures)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cout << "tindlebay-bench-graphics: needs a display (try xvfb-run): " << SDL_GetError() << std::endl;
        return 1;
    }
    OpenGLDrawer openGl(1280, 720);
    if (!openGl.initialise(1280, 720, false, 0)) {
        std::cout << "tindlebay-bench-graphics: could not open a window." << std::endl;
        SDL_Quit();
        return 1;
    }
    drawer = &openGl;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    drawer = nullptr;
    SDL_Quit();
    return 0;
}
