#include "game/TitleScreen.h"

#include <cstdint>

#include "audio/AudioSingleton.h"
#include "game/AdventureModel.h"
#include "game/EngineSteps.h"
#include "game/ScreenBackdrop.h"
#include "graphics/BuiltinImages.h"
#include "graphics/Drawer.h"

namespace {
// Made on the first draw of the run and kept for every later title screen; the
// game has one drawer for its whole life.
struct TitleTextures {
    bool created = false;
    std::uint32_t backdrop = 0;
    std::uint32_t title = 0;
};

TitleTextures& textures() {
    static TitleTextures shared;
    return shared;
}
} // namespace

TitleScreen::TitleScreen(Application* application) : GameState(application) {
    // Every adventure starts from an empty table, and the title stays quiet.
    EngineSteps steps(AudioSingleton::instance());
    AdventureModel::silenceItems(steps);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::draw(Drawer& drawer) {
    TitleTextures& shared = textures();
    if (!shared.created) {
        shared.backdrop = createBuiltinTexture(drawer, BuiltinImages::background());
        shared.title = createBuiltinTexture(drawer, BuiltinImages::title());
        shared.created = true;
    }
    drawBackdropBase(drawer);
    drawBackdropPicture(drawer, shared.backdrop);
    // 1024 wide, centred; its transparent parts let the backdrop through.
    drawer.drawImage(shared.title, 128, 0, 1, 1, 1, 1, 1, 1);
}

void TitleScreen::actionPressed(const std::string& action, const KeyRecord&) {
    if (action == "Escape") {
        quit();
        return;
    }
    // Destroys this screen: nothing of it may be touched afterwards.
    switchState("TextAdventure", "");
}

void TitleScreen::mousePressed(int, int, int) { switchState("TextAdventure", ""); }
