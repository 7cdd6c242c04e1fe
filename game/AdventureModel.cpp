#include "game/AdventureModel.h"

#include "util/RandomGenerator.h"

void AdventureModel::placeItems() {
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

void AdventureModel::begin() {
    placeItems();
    describeRoom();
    describeInventory();
}

void AdventureModel::describeRoom() { roomDescription = roomDescriptionOf(world); }

void AdventureModel::describeInventory() { inventoryText = inventoryTextOf(world); }

void AdventureModel::loadWorld(const AdventureWorld& layout) {
    world = layout;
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

char AdventureModel::typedCharacter(int keySymbol) {
    if (keySymbol == ' ' || keySymbol == '(' || keySymbol == ')' || keySymbol == '-' || keySymbol == '.')
        return static_cast<char>(keySymbol);
    if ((keySymbol >= '0' && keySymbol <= '9') || (keySymbol >= 'a' && keySymbol <= 'z'))
        return static_cast<char>(keySymbol);
    return 0;
}

std::string AdventureModel::typeableLine(const std::string& line) {
    std::string typed;
    for (const char c : line) {
        // A letter key types its lower-case letter whatever the shift state.
        const int symbol = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c);
        if (const char character = typedCharacter(symbol))
            typed += character;
    }
    return typed;
}
