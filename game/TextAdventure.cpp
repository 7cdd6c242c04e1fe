#include "game/TextAdventure.h"

#include <cstdint>

#include "app/Application.h"
#include "game/ScreenBackdrop.h"
#include "graphics/BuiltinImages.h"
#include "graphics/Drawer.h"

namespace {
// Made on the first draw of the run and kept for every later adventure; separate
// from the title screen's, though made from the same picture.
struct AdventureResources {
    bool created = false;
    std::uint32_t background = 0;
    int font = 0;
};

AdventureResources& resources() {
    static AdventureResources shared;
    return shared;
}

// The underscore after the typed line: hidden on the first frame, then shown for
// (0, 250] ms of each half second and hidden for (250, 500]. Timed by the clock, so it
// blinks alike at 30 or 144 frames a second.
constexpr std::uint32_t blinkPeriodMs = 500;
constexpr std::uint32_t blinkShownMs = 250;

bool underscoreShown(std::uint32_t elapsedMs) {
    return elapsedMs > 0 && (elapsedMs - 1) % blinkPeriodMs < blinkShownMs;
}

void drawTextBlock(Drawer& drawer, const std::string& text, int font, float top) {
    drawer.drawText(text, font, 160, top, 960, 1, 0, 0.55f, 0, 1);
}
// Adventures built in this run so far.
unsigned long adventuresBegun = 0;
} // namespace

TextAdventure::TextAdventure(Application* application)
    : GameState(application), model(steps), number(++adventuresBegun) {
    model.begin();
    // Last, so the engine never calls into a half-built adventure.
    AudioSingleton::instance().setCallback(this);
}

TextAdventure::~TextAdventure() {
    // First, so the engine never calls into a half-destroyed adventure. The notes
    // stay in the table until the title screen clears it.
    AudioSingleton::instance().setCallback(nullptr);
}

void TextAdventure::executeCommand() {
    ++commandCount;
    if (model.execute(inputLine) == AdventureModel::Outcome::left) {
        switchState("TitleScreen", "");  // destroys this object
        return;
    }
    inputLine.clear();
}

void TextAdventure::draw(Drawer& drawer) {
    AdventureResources& shared = resources();
    if (!shared.created) {
        shared.background = createBuiltinTexture(drawer, BuiltinImages::background());
        shared.font = drawer.loadFont("MarsNeedsCunnilingus.ttf", 48);
        shared.created = true;
    }
    drawBackdropBase(drawer);

    drawTextBlock(drawer, model.getRoomDescription(), shared.font, 32);
    drawTextBlock(drawer, model.getInventoryText(), shared.font, 352);
    if (!model.getResponseText().empty())
        drawTextBlock(drawer, model.getResponseText(), shared.font, 512);
    const std::uint32_t now = application->milliseconds();
    if (!drawnYet) {
        firstFrameMilliseconds = now;
        drawnYet = true;
    }
    // Unsigned: the difference stays right when the clock wraps.
    const bool underscore = underscoreShown(now - firstFrameMilliseconds);
    drawTextBlock(drawer, ">" + inputLine + (underscore ? "_" : ""), shared.font, 640);

    // Last: the mottled picture is added over the text as well.
    drawBackdropPicture(drawer, shared.background);
}

void TextAdventure::actionPressed(const std::string& action, const KeyRecord& key) {
    if (action == "Escape") {
        switchState("TitleScreen", "");  // destroys this object
        return;
    }
    // Whatever the key is bound to, its symbol alone decides (space types a space
    // although it is the "Action" key).
    if (AdventureModel::pressKey(inputLine, key.sym))
        executeCommand();  // may destroy this object: nothing may follow
}
