#include "graphics/BuiltinImages.h"

namespace BuiltinImages {
Block glyph(int) { return {nullptr, 0}; }
Block background() { return {nullptr, 0}; }
Block title() { return {nullptr, 0}; }
Block line() { return {nullptr, 0}; }
} // namespace BuiltinImages
