#include "game/TitleScreen.h"

#include "audio/AudioSingleton.h"
#include "graphics/Drawer.h"

TitleScreen::TitleScreen(Application* application) : GameState(application) {
    AudioSingleton::instance().clearSteps();
}

void TitleScreen::draw(Drawer& drawer) { drawer.drawRect(0, 0, 1280, 480, 0, 0, 0, 255); }

void TitleScreen::actionPressed(const std::string& action, const KeyRecord&) {
    if (action == "Escape") {
        quit();
        return;
    }
    switchState("TextAdventure", "");
}

void TitleScreen::mousePressed(int, int, int) { switchState("TextAdventure", ""); }
