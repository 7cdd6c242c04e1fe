#pragma once

#include <cstdint>

#include "graphics/BuiltinImages.h"

class Drawer;

/// The dark backdrop both screens share: black over the top 480 units, then a
/// gradient towards blue running off the bottom of the screen.
void drawBackdropBase(Drawer& drawer);

/// The mottled background picture added over everything at half strength.
void drawBackdropPicture(Drawer& drawer, std::uint32_t texture);

/// Decodes a built-in picture into a new texture; 0 when it cannot be decoded.
std::uint32_t createBuiltinTexture(Drawer& drawer, BuiltinImages::Block block);
