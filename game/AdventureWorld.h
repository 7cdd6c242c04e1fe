#pragma once

#include <array>
#include <string>

/// The adventure's world: 16 x 8 rooms that are also the step grid of the four
/// melodic parts. Column = step (0 west to 15 east), row = pitch row (0 north to
/// 7 south); an item of kind k lying at (column, row) makes engine track k play
/// row at that step.
struct AdventureWorld {
    static constexpr int kindCount = 4;
    static constexpr int columnCount = 16;
    static constexpr int rowCount = 8;

    /// Row of the item of each kind lying in each column, -1 when there is none:
    /// a column holds at most one item of a kind.
    std::array<std::array<int, columnCount>, kindCount> itemRows;
    int playerColumn = 0;
    int playerRow = rowCount - 1;
    /// One flag per kind: the player carries at most one item of each kind.
    std::array<bool, kindCount> carrying{};

    AdventureWorld();
    bool operator==(const AdventureWorld&) const = default;
};

/// Kinds in the order used everywhere (index = engine track): bass, pad, hi, duck.
struct ItemKind {
    const char* name;           ///< as typed and as named in rooms
    int placedCount;            ///< items of this kind in a new adventure
    const char* noneHere;       ///< pick-up where none lies
    const char* alreadyHave;    ///< pick-up while carrying one
    const char* notCarrying;    ///< drop while carrying none
};
extern const std::array<ItemKind, AdventureWorld::kindCount> itemKinds;

/// The sentence naming the doors of a room (the game's own wording, edge cases included).
const char* doorSentence(int column, int row);

/// "You are standing in a room. ", the door sentence and, when items lie here,
/// "\nThere is a bass, and a hi here.".
std::string roomDescriptionOf(const AdventureWorld& world);

/// "You are carrying:\n" and the carried items ("a bass, a duck") or "nothing".
std::string inventoryTextOf(const AdventureWorld& world);
