// Room and inventory texts from a world state (no application needed).
#include <gtest/gtest.h>

#include "game/AdventureWorld.h"

namespace {

// Builds worlds by hand and compares the texts made from them, character for character, with
// expected ones. worldAt moves the player in a default world, which holds no items, and the tests
// then set item rows or carried kinds themselves. Columns run from 0 in the west to 15 in the
// east, rows from 0 in the north to 7 in the south, and kinds 0 to 3 are bass, pad, hi and duck.
AdventureWorld worldAt(int column, int row) {
    AdventureWorld world;
    world.playerColumn = column;
    world.playerRow = row;
    return world;
}

} // namespace

// An empty column is marked by -1, since 0 is a real row.
TEST(AdventureWorld, StartsEmptyInTheSouthWestCorner) {
    const AdventureWorld world;
    EXPECT_EQ(world.playerColumn, 0);
    EXPECT_EQ(world.playerRow, 7);
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_FALSE(world.carrying[kind]);
        for (const int row : world.itemRows[kind])
            EXPECT_EQ(row, -1);
    }
}

// A door is missing where the grid ends: row 0 has none to the north, row 7 none to the south,
// column 0 none to the west and column 15 none to the east. Edge rooms are paired with rooms one
// step further in, so a bound that is off by one shows up.
TEST(AdventureWorld, DoorSentenceForEveryKindOfPosition) {
    struct Case {
        int column, row;
        const char* sentence;
    };
    const Case cases[] = {
        {0, 7, "There are 2 doors: North, and East."},
        {0, 0, "There are 2 doors: East, and South."},
        {0, 1, "There are 3 doors: North, East, and South."},
        {0, 6, "There are 3 doors: North, East, and South."},
        {15, 0, "There are 2 doors: South, and West."},
        {15, 7, "There are 2 doors: North, and West."},
        {15, 3, "There are 3 doors: North, South, and West"},  // no full stop: the game's own text
        {1, 0, "There are 3 doors: East, South, and West."},
        {14, 0, "There are 3 doors: East, South, and West."},
        {1, 7, "here are 3 doors: North, East, and West."},  // lower-case h: the game's own text
        {14, 7, "here are 3 doors: North, East, and West."},
        {1, 1, "There are 4 doors: North, East, South, and West."},
        {14, 6, "There are 4 doors: North, East, South, and West."},
        {8, 4, "There are 4 doors: North, East, South, and West."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(doorSentence(c.column, c.row), c.sentence);
        EXPECT_EQ(roomDescriptionOf(worldAt(c.column, c.row)), std::string("You are standing in a room. ") + c.sentence);
    }
}

// An item shows when its row in the player's column equals the player's row. With the player at
// column 5, row 2, the rows {1, 2, 3, 2} match for kinds 1 and 3, which gives "a pad, and a duck".
TEST(AdventureWorld, ItemLineNamesEveryKindLyingInThePlayersRoomInKindOrder) {
    struct Case {
        const char* name;
        int column, row;
        int rows[4];  // row of each kind's item in the player's column, -1 for none
        const char* itemLine;
    };
    const Case cases[] = {
        {"nothing here", 0, 7, {-1, -1, -1, -1}, ""},
        {"items elsewhere in the column", 0, 7, {6, 0, 3, 1}, ""},
        {"one bass", 0, 7, {7, -1, -1, -1}, "\nThere is a bass here."},
        {"a duck alone", 5, 2, {-1, -1, -1, 2}, "\nThere is a duck here."},
        {"pad and duck", 5, 2, {1, 2, 3, 2}, "\nThere is a pad, and a duck here."},
        {"one of every kind", 3, 4, {4, 4, 4, 4}, "\nThere is a bass, and a pad, and a hi, and a duck here."},
        {"eastern edge keeps the line break", 15, 3, {-1, -1, 3, -1}, "\nThere is a hi here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdventureWorld world = worldAt(c.column, c.row);
        for (int kind = 0; kind < 4; ++kind)
            world.itemRows[kind][c.column] = c.rows[kind];
        // An item in the neighbouring column never shows here.
        world.itemRows[0][(c.column + 1) % 16] = c.row;
        EXPECT_EQ(roomDescriptionOf(world),
                  std::string("You are standing in a room. ") + doorSentence(c.column, c.row) + c.itemLine);
    }
}

// The flags {false, true, false, true} give "a pad, a duck", joined by commas without the "and" of
// the room text.
TEST(AdventureWorld, InventoryListsCarriedKindsInKindOrder) {
    struct Case {
        bool carrying[4];
        const char* text;
    };
    const Case cases[] = {
        {{false, false, false, false}, "You are carrying:\nnothing"},
        {{true, false, false, false}, "You are carrying:\na bass"},
        {{false, false, true, false}, "You are carrying:\na hi"},
        {{false, true, false, true}, "You are carrying:\na pad, a duck"},
        {{true, true, true, true}, "You are carrying:\na bass, a pad, a hi, a duck"},
    };
    for (const Case& c : cases) {
        AdventureWorld world;
        for (int kind = 0; kind < 4; ++kind)
            world.carrying[kind] = c.carrying[kind];
        EXPECT_EQ(inventoryTextOf(world), c.text);
    }
}
