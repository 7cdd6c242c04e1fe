// The adventure's command interpreter: typed lines (any bytes) or key presses run
// against the adventure alone (a plain step table, a generator of its own: no
// engine, no display), checking after every command that the world keeps its rules
// and the table's melodic tracks keep mirroring it.
//
// A leaving command ends the adventure as the game does: the model is destroyed at
// once, so a command that touched it after leaving is caught by the address
// sanitizer, and the adventure's end silences the items before the next begins.
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "game/AdventureModel.h"
#include "game/StepWriter.h"
#include "util/RandomGenerator.h"

namespace {

StepCells steps;
std::optional<RandomGenerator> generator;
std::optional<AdventureModel> current;
/// The line being typed in key mode, as on the adventure screen.
std::string typed;

constexpr int keyBackspace = 8;
constexpr int keyReturn = 13;
constexpr int keyEscape = 27;
constexpr int kinds = AdventureWorld::kindCount;
constexpr int columns = AdventureWorld::columnCount;
constexpr int rows = AdventureWorld::rowCount;

bool startsWithVerb(const std::string& line, std::initializer_list<const char*> verbs) {
    for (const char* verb : verbs)
        if (line.starts_with(std::string(verb) + ' '))
            return true;
    return false;
}

std::string lowered(std::string line) {
    for (char& c : line)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return line;
}

bool isMovementLine(const std::string& line) {
    return startsWithVerb(lowered(line), {"go", "walk", "move", "run", "saunter", "jump"});
}

/// Whether a typed line goes back to the title screen: a movement verb towards
/// "home", or exactly "exit", "quit" or "goodbye", in any case.
bool leavesAdventure(const std::string& typed) {
    const std::string line = lowered(typed);
    if (isMovementLine(line))
        return line.substr(line.find(' ') + 1) == "home";
    if (startsWithVerb(line, {"pick up", "take", "loot", "steal", "grab", "pluck"}) ||
        startsWithVerb(line, {"drop", "place", "put down", "erect", "play", "throw"}))
        return false;
    return line == "exit" || line == "quit" || line == "goodbye";
}

int itemsOfKind(const AdventureWorld& world, int kind) {
    int count = world.carrying[kind] ? 1 : 0;
    for (const int row : world.itemRows[kind])
        count += row >= 0 ? 1 : 0;
    return count;
}

/// Cells where a drop onto the same kind in the same room left the engine silent:
/// the one documented place where the engine differs from the world.
std::set<std::pair<int, int>> silenced;

void checkMirror(const AdventureWorld& world) {
    for (int kind = 0; kind < kinds; ++kind)
        for (int column = 0; column < columns; ++column) {
            const int row = world.itemRows[kind][column];
            const int step = steps.step(kind, column);
            if (silenced.count({kind, column}))
                FUZZ_CHECK(step == -1 && row >= 0, "a doubled drop silences its step");
            else
                FUZZ_CHECK(step == row, "engine tracks 0 to 3 mirror the world");
        }
}

void checkWorld(const AdventureWorld& world) {
    FUZZ_CHECK(world.playerColumn >= 0 && world.playerColumn < columns && world.playerRow >= 0 &&
                   world.playerRow < rows,
               "the player stays on the grid");
    for (const auto& kindRows : world.itemRows)
        for (const int row : kindRows)
            FUZZ_CHECK(row >= -1 && row < rows, "a cell holds a row or -1");
}

/// Ends the current adventure, if any, as the game does.
void endAdventure() {
    current.reset();
    typed.clear();
    AdventureModel::silenceItems(steps);
    for (int track = 0; track < StepWriter::trackCount; ++track)
        for (int step = 0; step < StepWriter::stepCount; ++step)
            FUZZ_CHECK(steps.step(track, step) == -1, "the end of an adventure silences every step");
}

void startAdventure() {
    endAdventure();
    silenced.clear();
    current.emplace(steps, *generator);
    current->begin();
    const AdventureWorld& world = current->getWorld();
    int items = 0;
    for (int kind = 0; kind < kinds; ++kind) {
        FUZZ_CHECK(!world.carrying[kind], "a new adventure carries nothing");
        items += itemsOfKind(world, kind);
    }
    FUZZ_CHECK(items == 8 + 1 + 8 + 2, "a new adventure places 19 items");
    FUZZ_CHECK(world.playerColumn == 0 && world.playerRow == rows - 1, "the start is the south-west room");
    checkMirror(world);
}

/// Checks what one command did to the world, given the world before it.
void checkCommand(const AdventureWorld& before, const std::string& line) {
    const AdventureWorld& after = current->getWorld();
    checkWorld(after);
    const int moved = std::abs(after.playerColumn - before.playerColumn) + std::abs(after.playerRow - before.playerRow);
    FUZZ_CHECK(moved <= 1, "a command moves at most one room");
    FUZZ_CHECK(moved == 0 || isMovementLine(line), "only movement lines move the player");

    int kindsChanged = 0;
    for (int kind = 0; kind < kinds; ++kind) {
        const bool dropped = before.carrying[kind] && !after.carrying[kind];
        const int column = before.playerColumn;
        const bool replaced = dropped && before.itemRows[kind][column] != -1;
        FUZZ_CHECK(itemsOfKind(after, kind) == itemsOfKind(before, kind) - (replaced ? 1 : 0),
                   "items are conserved except where a drop replaces one");
        if (after.itemRows[kind] != before.itemRows[kind] || after.carrying[kind] != before.carrying[kind]) {
            ++kindsChanged;
            FUZZ_CHECK(moved == 0, "a pick-up or drop does not move the player");
            for (int c = 0; c < columns; ++c)
                if (c != column)
                    FUZZ_CHECK(after.itemRows[kind][c] == before.itemRows[kind][c],
                               "only the player's column changes");
            // The engine's set toggles: a drop onto the same kind in this room silences
            // a sounding step and brings a silenced one back.
            const bool wasSilenced = silenced.erase({kind, column}) > 0;
            if (dropped && before.itemRows[kind][column] == before.playerRow && !wasSilenced)
                silenced.insert({kind, column});
        }
    }
    FUZZ_CHECK(kindsChanged <= 1, "one command changes at most one kind");
    if (kindsChanged > 0)
        FUZZ_CHECK(current->getResponseText().empty(), "a pick-up or drop that happens gives no answer");
    checkMirror(after);
}

/// Runs the typed line as Return would, checking the outcome either way.
void runLine(const std::string& line) {
    const AdventureWorld before = current->getWorld();
    const bool leaves = leavesAdventure(line);
    if (current->execute(line) == AdventureModel::Outcome::left) {
        FUZZ_CHECK(leaves, "only a leaving command ends the adventure");
        FUZZ_CHECK(current->getWorld() == before, "leaving changes nothing");
        startAdventure();
        return;
    }
    FUZZ_CHECK(!leaves, "a leaving command ends the adventure");
    checkCommand(before, line);
}

/// One key as the adventure screen takes it: Escape leaves (the screen's own
/// action), every other key edits the typed line or, for Return, runs it.
void pressKey(int symbol) {
    if (symbol == keyEscape) {
        startAdventure();
        return;
    }
    const AdventureWorld before = current->getWorld();
    std::string expected = typed;
    if (symbol == keyBackspace) {
        if (!expected.empty())
            expected.pop_back();
    } else if (const char character = AdventureModel::typedCharacter(symbol)) {
        expected += character;
    }
    if (AdventureModel::pressKey(typed, symbol)) {
        FUZZ_CHECK(symbol == keyReturn, "only Return runs the line");
        FUZZ_CHECK(typed == expected, "Return leaves the line as it is");
        // Keys only ever type what the screen accepts.
        for (const char c : typed)
            FUZZ_CHECK(AdventureModel::typedCharacter(static_cast<unsigned char>(c)) == c, "typeable characters only");
        const std::string line = typed;
        typed.clear();
        runLine(line);
        return;
    }
    FUZZ_CHECK(symbol != keyReturn, "Return runs the line");
    FUZZ_CHECK(current->getWorld() == before, "typing changes nothing but the line");
    FUZZ_CHECK(typed == expected, "each key types at most one character");
}

} // namespace

// Input: a mode byte (bit 0: key presses instead of lines; bit 1: a layout from the
// input instead of a placed one), four bytes of random state, for bit 1 sixty-six
// bytes of layout, then the lines (split at line feeds) or the key symbols (one a
// byte; a line feed is Return, 27 is Escape).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const bool keys = data[0] & 1;
    const bool layout = data[0] & 2;
    generator.emplace(std::uint32_t(data[1]) | std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]) << 16 |
                      std::uint32_t(data[4]) << 24);
    std::size_t at = 5;
    startAdventure();

    if (layout) {
        constexpr std::size_t layoutBytes = kinds * columns + 2;
        if (size - at < layoutBytes) {
            endAdventure();
            return 0;
        }
        AdventureWorld world;
        for (int kind = 0; kind < kinds; ++kind)
            for (int column = 0; column < columns; ++column)
                world.itemRows[kind][column] = data[at++] % (rows + 1) - 1;
        world.playerColumn = data[at] % columns;
        world.playerRow = (data[at++] / columns) % rows;
        for (int kind = 0; kind < kinds; ++kind)
            world.carrying[kind] = (data[at] >> kind) & 1;
        ++at;
        current->loadWorld(world);
        FUZZ_CHECK(current->getWorld() == world, "a loaded layout is taken whole");
        checkMirror(world);
    }

    const std::string rest(reinterpret_cast<const char*>(data) + at, size - at);
    if (keys) {
        for (const char c : rest)
            pressKey(c == '\n' ? keyReturn : static_cast<unsigned char>(c));
    } else {
        for (const std::string& line : splitAt(rest, '\n'))
            runLine(line);
    }
    endAdventure();
    return 0;
}
