#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioSingleton.h"
#include "game/AdventureModel.h"
#include "text/TerminalSession.h"
#include "tests/TemporaryFolder.h"
#include "util/RandomGenerator.h"

/// An engine over the shipped data (copied into the build folder) built the way
/// tindlebay-text builds its own after --seed: the generator set first, so the
/// engine's pitch-file draw and then the first adventure follow from seed.
inline std::unique_ptr<AudioSingleton> seededEngine(std::uint32_t seed) {
    RandomGenerator::instance().setState(seed);
    return std::make_unique<AudioSingleton>(TINDLEBAY_BUILD_DIR);
}

/// The layout tindlebay-text --seed seed starts its first adventure with.
inline AdventureWorld firstLayout(std::uint32_t seed) {
    const std::unique_ptr<AudioSingleton> engine = seededEngine(seed);
    AdventureModel model(*engine);
    model.begin();
    return model.getWorld();
}

/// Lines that walk from (column, row) to (toColumn, toRow), updating the position.
inline void walk(std::vector<std::string>& lines, int& column, int& row, int toColumn, int toRow) {
    for (; column < toColumn; ++column)
        lines.push_back("go east");
    for (; column > toColumn; --column)
        lines.push_back("go west");
    for (; row < toRow; ++row)
        lines.push_back("go south");
    for (; row > toRow; --row)
        lines.push_back("go north");
}

/// A session for the layout of seed that walks to an item of every kind and takes
/// it, carries them a room east (or west at the edge) and drops them, meets the
/// refusals and a random reply, leaves, starts again and leaves the input open in
/// the middle of the second adventure.
inline std::vector<std::string> everyKindScript(std::uint32_t seed) {
    const AdventureWorld world = firstLayout(seed);
    std::vector<std::string> lines{"go south", "drop pad", "take banana", "hello", "xyzzy"};
    int column = world.playerColumn;
    int row = world.playerRow;
    const char* names[] = {"bass", "pad", "hi", "duck"};
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind) {
        int itemColumn = 0;
        while (world.itemRows[kind][itemColumn] < 0)
            ++itemColumn;
        walk(lines, column, row, itemColumn, world.itemRows[kind][itemColumn]);
        lines.push_back(std::string(kind % 2 ? "Grab the " : "take ") + names[kind]);
        lines.push_back(std::string("take ") + names[kind]);  // none left here, or already carried
        const int dropColumn = column < 15 ? column + 1 : column - 1;
        walk(lines, column, row, dropColumn, row);
        lines.push_back(std::string(kind % 2 ? "PLAY " : "drop ") + names[kind]);
        lines.push_back(std::string("drop ") + names[kind]);  // carried no more
    }
    for (const char* line : {"walk home", "what now", "", "go north", "help", "quit", "QUIT now", "", "take pad"})
        lines.push_back(line);
    return lines;
}

/// Everything a session prints for lines, as one string.
inline std::string transcriptOf(AudioSingleton& engine, const std::vector<std::string>& lines) {
    std::ostringstream out;
    TerminalSession session(engine, out);
    session.begin();
    for (const std::string& line : lines)
        if (!session.handleLine(line))
            break;
    return out.str();
}
