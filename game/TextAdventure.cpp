#include "game/TextAdventure.h"

#include <cstdint>

#include "game/ScreenBackdrop.h"
#include "graphics/BuiltinImages.h"
#include "graphics/Drawer.h"
#include "util/RandomGenerator.h"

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

constexpr int keyBackspace = 8;
constexpr int keyReturn = 13;
constexpr int blinkCycleLast = 30;
constexpr int blinkShownAbove = 15;

void drawTextBlock(Drawer& drawer, const std::string& text, int font, float top) {
    drawer.drawText(text, font, 160, top, 960, 1, 0, 0.55f, 0, 1);
}
} // namespace

TextAdventure::TextAdventure(Application* application) : GameState(application) {
    placeItems();
    describeRoom();
    describeInventory();
    // Last, so the engine never calls into a half-built adventure.
    AudioSingleton::instance().setCallback(this);
}

TextAdventure::~TextAdventure() {
    // First, so the engine never calls into a half-destroyed adventure. The notes
    // stay in the table until the title screen clears it.
    AudioSingleton::instance().setCallback(nullptr);
}

void TextAdventure::placeItems() {
    AudioSingleton& engine = AudioSingleton::instance();
    RandomGenerator& random = RandomGenerator::instance();
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind) {
        world.itemRows[kind].fill(-1);
        world.carrying[kind] = false;
        int remaining = itemKinds[kind].placedCount;
        while (remaining > 0) {
            const int column = random.randomInt(AdventureWorld::columnCount);
            if (world.itemRows[kind][column] != -1)
                continue;  // one item per kind per column: draw the column again
            const int row = random.randomInt(AdventureWorld::rowCount);
            world.itemRows[kind][column] = row;
            engine.setStep(kind, column, row);
            --remaining;
        }
    }
}

void TextAdventure::describeRoom() { roomDescription = roomDescriptionOf(world); }

void TextAdventure::describeInventory() { inventoryText = inventoryTextOf(world); }

void TextAdventure::loadWorld(const AdventureWorld& layout) {
    world = layout;
    AudioSingleton& engine = AudioSingleton::instance();
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind)
        for (int column = 0; column < AdventureWorld::columnCount; ++column) {
            const int row = world.itemRows[kind][column];
            // setStep toggles a cell that already holds the value, so write only changes.
            if (engine.step(kind, column) != row)
                engine.setStep(kind, column, row);
        }
    describeRoom();
    describeInventory();
}

void TextAdventure::draw(Drawer& drawer) {
    AdventureResources& shared = resources();
    if (!shared.created) {
        shared.background = createBuiltinTexture(drawer, BuiltinImages::background());
        shared.font = drawer.loadFont("MarsNeedsCunnilingus.ttf", 48);
        shared.created = true;
    }
    drawBackdropBase(drawer);

    drawTextBlock(drawer, roomDescription, shared.font, 32);
    drawTextBlock(drawer, inventoryText, shared.font, 352);
    if (!responseText.empty())
        drawTextBlock(drawer, responseText, shared.font, 512);
    drawTextBlock(drawer, ">" + inputLine + (cursorBlink > blinkShownAbove ? "_" : ""), shared.font, 640);
    if (--cursorBlink < 0)
        cursorBlink = blinkCycleLast;

    // Last: the mottled picture is added over the text as well.
    drawBackdropPicture(drawer, shared.background);
}

char TextAdventure::typedCharacter(int keySymbol) {
    if (keySymbol == ' ' || keySymbol == '(' || keySymbol == ')' || keySymbol == '-' || keySymbol == '.')
        return static_cast<char>(keySymbol);
    if ((keySymbol >= '0' && keySymbol <= '9') || (keySymbol >= 'a' && keySymbol <= 'z'))
        return static_cast<char>(keySymbol);
    return 0;
}

void TextAdventure::actionPressed(const std::string& action, const KeyRecord& key) {
    if (action == "Escape") {
        switchState("TitleScreen", "");  // destroys this object
        return;
    }
    // Whatever the key is bound to, its symbol alone decides (space types a space
    // although it is the "Action" key).
    const int symbol = key.sym;
    if (symbol == keyBackspace) {
        if (!inputLine.empty())
            inputLine.pop_back();
    } else if (symbol == keyReturn) {
        executeCommand();  // may destroy this object: nothing may follow
    } else if (const char typed = typedCharacter(symbol)) {
        inputLine += typed;
    }
}
