#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/AdventureModel.h"
#include "game/StepWriter.h"
#include "text/TerminalSession.h"
#include "tests/TemporaryFolder.h"
#include "util/RandomGenerator.h"

/// Plain step cells with the generator set to seed: a session on them needs no
/// engine, patch files or sound library. Its adventures follow from seed.
inline std::unique_ptr<StepWriter> seededCells(std::uint32_t seed) {
    RandomGenerator::instance().setState(seed);
    return std::make_unique<StepCells>();
}

/// The layout the first adventure on the steps that makeSteps(seed) gives begins with.
template <typename MakeSteps>
AdventureWorld firstLayout(std::uint32_t seed, MakeSteps makeSteps) {
    const auto steps = makeSteps(seed);
    AdventureModel model(*steps);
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

/// A session for the layout world that walks to an item of every kind and takes
/// it, carries them a room east (or west at the edge) and drops them, meets the
/// refusals and a random reply, leaves, starts again and leaves the input open in
/// the middle of the second adventure.
inline std::vector<std::string> everyKindScript(const AdventureWorld& world) {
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
inline std::string transcriptOf(StepWriter& steps, const std::vector<std::string>& lines) {
    std::ostringstream out;
    TerminalSession session(steps, out);
    session.begin();
    for (const std::string& line : lines)
        if (!session.handleLine(line))
            break;
    return out.str();
}
