#include "game/TextAdventure.h"

#include <cstdint>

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

constexpr int blinkCycleLast = 30;
constexpr int blinkShownAbove = 15;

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
    drawTextBlock(drawer, ">" + inputLine + (cursorBlink > blinkShownAbove ? "_" : ""), shared.font, 640);
    if (--cursorBlink < 0)
        cursorBlink = blinkCycleLast;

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
