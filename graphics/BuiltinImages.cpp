/*
 * Wraps picture data compiled into the program as pointer and size pairs, without copying or
 * decoding it.
 */
#include "graphics/BuiltinImages.h"

#include "graphics/EmbeddedPictures.h"

namespace BuiltinImages {

Block glyph(int index) {
    if (index < 0 || index >= glyphCount)
        return {nullptr, 0};
    // glyphSizes holds pointers to the sizes, hence the dereference; the range check has to come
    // first.
    return {EmbeddedPictures::glyphs[index], *EmbeddedPictures::glyphSizes[index]};
}

Block background() { return {EmbeddedFiles::picture_background, EmbeddedFiles::picture_backgroundSize}; }
Block title() { return {EmbeddedFiles::picture_title, EmbeddedFiles::picture_titleSize}; }
Block line() { return {EmbeddedFiles::picture_line, EmbeddedFiles::picture_lineSize}; }

} // namespace BuiltinImages
