#pragma once

#include <cstddef>

// The picture files of graphics/pictures/, compiled in by cmake/EmbedFile.cmake.
namespace EmbeddedFiles {
extern const unsigned char picture_background[];
extern const std::size_t picture_backgroundSize;
extern const unsigned char picture_title[];
extern const std::size_t picture_titleSize;
extern const unsigned char picture_line[];
extern const std::size_t picture_lineSize;
} // namespace EmbeddedFiles

namespace EmbeddedPictures {
/// glyph00.png to glyph42.png, in glyph index order (generated with the build).
extern const unsigned char* const glyphs[43];
extern const std::size_t* const glyphSizes[43];
} // namespace EmbeddedPictures
