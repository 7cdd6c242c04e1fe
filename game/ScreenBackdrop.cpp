/*
 * Paints the backdrop in two separate layers, so that a screen can draw between them, and turns
 * built-in pictures into textures.
 */
#include "game/ScreenBackdrop.h"

#include "graphics/Drawer.h"
#include "graphics/PreparedPictures.h"

void drawBackdropBase(Drawer& drawer) {
    drawer.drawRect(0, 0, 1280, 480, 0, 0, 0, 255);
    // Only the top 240 units lie on screen, so the bottom edge stays a dim blue.
    drawer.drawGradientRect(0, 480, 1280, 1280, 0, 0, 0, 255, 0, 0, 255, 255);
}

void drawBackdropPicture(Drawer& drawer, std::uint32_t texture) {
    drawer.setBlendMode(Additive);
    // Scaling by 1.25 stretches the 1024-wide picture to the full 1280 units.
    drawer.drawImage(texture, 0, 0, 1.25f, 1.25f, 1, 1, 1, 0.5f);
    // The blend mode outlasts this call, so later draws would be additive without this.
    drawer.setBlendMode(Normal);
}

std::uint32_t createBuiltinTexture(Drawer& drawer, BuiltinImages::Block block) {
    const DecodedImage image = PreparedPictures::take(block.data, block.size);
    // createTexture takes the pixels over, so they must not be freed here.
    return drawer.createTexture(image.pixels, static_cast<unsigned>(image.width),
                                static_cast<unsigned>(image.height));
}
