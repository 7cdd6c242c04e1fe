// tindlebay-font-atlas FONT POINT_SIZE OUTPUT: writes the atlas the game draws that
// font's text from (graphics/FontAtlas.h), as the desktop rasterises it.
//
// The page's build runs it under node, built for the page with the same SDL_ttf and
// FreeType (web/CMakeLists.txt): the page reads the atlas and carries no rasteriser of
// its own. The desktop's build lets the browser tests check that both give the same
// atlas.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/FontAtlas.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tindlebay-font-atlas FONT POINT_SIZE OUTPUT\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size <= 0 || size > 1000) {
        std::fprintf(stderr, "tindlebay-font-atlas: %s is not a point size\n", argv[2]);
        return 2;
    }
    FontRasteriser::prepare();
    const std::optional<FontAtlas> atlas = FontRasteriser::rasterise(argv[1], float(size));
    if (!atlas) {
        std::fprintf(stderr, "tindlebay-font-atlas: could not load font %s\n", argv[1]);
        return 1;
    }
    const std::string bytes = FontAtlasFile::write(*atlas);
    std::FILE* file = std::fopen(argv[3], "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "tindlebay-font-atlas: could not write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
