#pragma once

#include <cstddef>

/// The pictures compiled into the game, as encoded PNG/JPEG blocks.
namespace BuiltinImages {

struct Block {
    const unsigned char* data;
    std::size_t size;
};

/// Number of built-in glyph pictures (indices 0 to 42; see the glyph table).
constexpr int glyphCount = 43;

/// 64 x 64 RGBA PNG of glyph index (0 to 42); an empty block outside that range.
Block glyph(int index);
/// 1024 x 1024 JPEG: the dark mottled backdrop of both screens.
Block background();
/// 1024 x 720 RGBA PNG: the title lettering over transparency.
Block title();
/// 8 x 8 RGBA PNG: the soft stripe laid across drawLine.
Block line();

} // namespace BuiltinImages
