#include "game/TextAdventure.h"

#include "graphics/Drawer.h"

TextAdventure::TextAdventure(Application* application) : GameState(application) {
    AudioSingleton::instance().setCallback(this);
}

TextAdventure::~TextAdventure() { AudioSingleton::instance().setCallback(nullptr); }

void TextAdventure::draw(Drawer& drawer) { drawer.drawRect(0, 0, 1280, 480, 0, 0, 0, 255); }

void TextAdventure::actionPressed(const std::string& action, const KeyRecord&) {
    if (action == "Escape")
        switchState("TitleScreen", "");
}
