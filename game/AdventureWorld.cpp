/*
 * Turns the state of an adventure into the sentences players read. A new world starts with no
 * items lying anywhere and nothing carried. The room text joins the door sentence with the items
 * lying in the player's cell, and the inventory text reads the carry flags. Both walk the kinds by
 * index, so itemKinds must keep the same order as itemRows and carrying.
 */
#include "game/AdventureWorld.h"

// itemRows has no initialiser in the class, so without this fill its cells would hold
// indeterminate numbers.
AdventureWorld::AdventureWorld() {
    for (auto& rows : itemRows)
        rows.fill(-1);
}

const std::array<ItemKind, AdventureWorld::kindCount> itemKinds = {{
    {"bass", 8, "There is no bass here.", "You already have a bass.", "You're not carrying a bass."},
    {"pad", 1, "There is no pad here.", "You already have a pad.", "You're not carrying a pad."},
    {"hi", 8, "There is no hi here.", "You already have a hi.", "You're not carrying a hi."},
    {"duck", 2, "There is no duck here.", "You already have a duck.", "You're not carrying a duck."},
}};

// The edges are tested with <= and >=, so a position outside the grid reads as the nearest edge.
// Column 15, row 7 counts as east and south and gives the North and West sentence.
const char* doorSentence(int column, int row) {
    const bool west = column <= 0;
    const bool east = column >= AdventureWorld::columnCount - 1;
    const bool north = row <= 0;
    const bool south = row >= AdventureWorld::rowCount - 1;
    // The eastern edge's missing full stop and the southern edge's lost capital are
    // the game's own texts, kept as players know them.
    if (west) {
        if (north)
            return "There are 2 doors: East, and South.";
        if (south)
            return "There are 2 doors: North, and East.";
        return "There are 3 doors: North, East, and South.";
    }
    if (east) {
        if (north)
            return "There are 2 doors: South, and West.";
        if (south)
            return "There are 2 doors: North, and West.";
        return "There are 3 doors: North, South, and West";
    }
    if (north)
        return "There are 3 doors: East, South, and West.";
    if (south)
        return "here are 3 doors: North, East, and West.";
    return "There are 4 doors: North, East, South, and West.";
}

std::string roomDescriptionOf(const AdventureWorld& world) {
    std::string text = "You are standing in a room. ";
    text += doorSentence(world.playerColumn, world.playerRow);
    bool named = false;
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind) {
        // An empty column holds -1, which matches no row from 0 to 7. playerColumn indexes the
        // array unchecked, so it must stay within 0 to 15.
        if (world.itemRows[kind][world.playerColumn] != world.playerRow)
            continue;
        text += named ? ", and a " : "\nThere is a ";
        text += itemKinds[kind].name;
        named = true;
    }
    if (named)
        text += " here.";
    return text;
}

std::string inventoryTextOf(const AdventureWorld& world) {
    std::string text = "You are carrying:\n";
    bool listed = false;
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind) {
        if (!world.carrying[kind])
            continue;
        if (listed)
            text += ", ";
        text += "a ";
        text += itemKinds[kind].name;
        listed = true;
    }
    if (!listed)
        text += "nothing";
    return text;
}
