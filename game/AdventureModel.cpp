/*
 * Turns typed lines into changes of a grid world and mirrors the items lying in it into a step
 * table, where a kind is a track, a column is a step and the row is the value. A line is folded to
 * lower case, read as a command and passed to the handler for moving, picking up or dropping,
 * which updates the world first and then rebuilds the texts that depend on it. The key functions
 * at the end keep no state and decide which characters can enter such a line.
 */
#include "game/AdventureModel.h"

#include <cctype>
#include <ctime>

#include "game/CommandInterpreter.h"
#include "util/Platform.h"

namespace {

constexpr int keyBackspace = 8;
constexpr int keyReturn = 13;

// Rows count downwards, so north is a row step of -1: from column 2, row 3 it leads to column 2,
// row 2.
struct Direction {
    const char* name;
    int columnStep;
    int rowStep;
    const char* refusal;  // at the edge of the grid
};
constexpr Direction directions[] = {
    {"north", 0, -1, "You cannot go north."},
    {"south", 0, 1, "You cannot go south."},
    {"west", -1, 0, "You cannot go west."},
    {"east", 1, 0, "You cannot go east."},
};

// The result indexes itemKinds, itemRows and carrying alike and is also the track number, so the
// order of itemKinds matters. The match is exact, and -1 means no such kind.
int kindNamed(const std::string& object) {
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind)
        if (object == itemKinds[kind].name)
            return kind;
    return -1;
}

} // namespace

// Columns are drawn until a free one turns up, so the loop ends only if no placedCount exceeds
// columnCount.
void AdventureModel::placeItems() {
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind) {
        world.itemRows[kind].fill(-1);
        world.carrying[kind] = false;
        int remaining = itemKinds[kind].placedCount;
        while (remaining > 0) {
            const int column = random.randomInt(AdventureWorld::columnCount);
            if (world.itemRows[kind][column] != -1)
                continue;  // one item per kind per column: draw the column again
            // The row is drawn only once the column is accepted; swapping the two draws would give
            // a different layout for the same random sequence.
            const int row = random.randomInt(AdventureWorld::rowCount);
            world.itemRows[kind][column] = row;
            steps.setStep(kind, column, row);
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

// The player's position and the carried flags come with the copy, while responseText keeps the
// last answer.
void AdventureModel::loadWorld(const AdventureWorld& layout) {
    world = layout;
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind)
        for (int column = 0; column < AdventureWorld::columnCount; ++column) {
            const int row = world.itemRows[kind][column];
            // setStep toggles a cell that already holds the value, so write only changes.
            if (steps.step(kind, column) != row)
                steps.setStep(kind, column, row);
        }
    describeRoom();
    describeInventory();
}

AdventureModel::Outcome AdventureModel::execute(const std::string& typed) {
    std::string line = typed;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be where char is signed.
    for (char& c : line)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Cleared before the command runs, so a handler that succeeds without an answer leaves the
    // text empty.
    responseText.clear();

    const Command command = readCommand(line);
    switch (command.kind) {
    case Command::Kind::move:
        move(command.object);
        break;
    case Command::Kind::pickUp:
        pickUp(command.object);
        break;
    case Command::Kind::drop:
        drop(command.object);
        break;
    case Command::Kind::hello:
        responseText = "Hello, how are you?";
        break;
    case Command::Kind::time: {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (platform::localTime(now, local))
            responseText = asctimeText(local);
        break;
    }
    case Command::Kind::help:
        responseText = "Go places, pick things up, drop them again.";
        break;
    case Command::Kind::leave:
        return Outcome::left;
    case Command::Kind::unknown:
        responseText = randomReplies[random.randomInt(static_cast<int>(randomReplies.size()))];
        break;
    }
    return Outcome::stayed;
}

void AdventureModel::move(const std::string& direction) {
    for (const Direction& way : directions) {
        if (direction != way.name)
            continue;
        const int column = world.playerColumn + way.columnStep;
        const int row = world.playerRow + way.rowStep;
        if (column < 0 || column >= AdventureWorld::columnCount || row < 0 || row >= AdventureWorld::rowCount) {
            responseText = way.refusal;
        } else {
            world.playerColumn = column;
            world.playerRow = row;
        }
        describeRoom();
        return;
    }
    responseText = "You cannot go " + direction + ".";
}

void AdventureModel::pickUp(const std::string& object) {
    const int kind = kindNamed(object);
    if (kind < 0) {
        responseText = "There is no " + object + " here.";
        return;
    }
    // A reference, so the later write of -1 empties the world's own cell. An empty column holds -1
    // and fails the same comparison as an item in another row.
    int& cell = world.itemRows[kind][world.playerColumn];
    if (cell != world.playerRow) {
        responseText = itemKinds[kind].noneHere;
        return;
    }
    // Tested after presence: someone carrying this kind in a room without one gets noneHere, not
    // alreadyHave.
    if (world.carrying[kind]) {
        responseText = itemKinds[kind].alreadyHave;
        return;
    }
    world.carrying[kind] = true;
    cell = -1;
    steps.setStep(kind, world.playerColumn, -1);
    describeInventory();
    describeRoom();
}

void AdventureModel::drop(const std::string& object) {
    const int kind = kindNamed(object);
    if (kind < 0) {
        responseText = "You are not carrying a " + object + ".";
        return;
    }
    if (!world.carrying[kind]) {
        responseText = itemKinds[kind].notCarrying;
        return;
    }
    world.carrying[kind] = false;
    // An item of this kind lying elsewhere in the column is replaced: one note per step.
    world.itemRows[kind][world.playerColumn] = world.playerRow;
    // setStep toggles: dropping onto the same kind in this very room silences the step.
    steps.setStep(kind, world.playerColumn, world.playerRow);
    describeInventory();
    describeRoom();
}

// No accepted character has the code 0, so callers can use the result directly as a condition.
char AdventureModel::typedCharacter(int keySymbol) {
    if (keySymbol == ' ' || keySymbol == '(' || keySymbol == ')' || keySymbol == '-' || keySymbol == '.')
        return static_cast<char>(keySymbol);
    if ((keySymbol >= '0' && keySymbol <= '9') || (keySymbol >= 'a' && keySymbol <= 'z'))
        return static_cast<char>(keySymbol);
    return 0;
}

bool AdventureModel::pressKey(std::string& line, int keySymbol) {
    if (keySymbol == keyReturn)
        return true;
    if (keySymbol == keyBackspace) {
        if (!line.empty())
            line.pop_back();
    } else if (const char typed = typedCharacter(keySymbol)) {
        line += typed;
    }
    return false;
}

// For example, "Go North!" becomes "go north". Bytes above 127 match no accepted range, so a UTF-8
// accented letter vanishes entirely.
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
