#pragma once

// Helpers for the adventure's own tests: the model on a plain step table, no engine,
// display or sound library.

#include <array>
#include <ostream>

#include "game/AdventureWorld.h"
#include "game/StepWriter.h"

/// Tracks 0 to 3 of a step table as a table like AdventureWorld::itemRows.
inline std::array<std::array<int, 16>, 4> melodicSteps(const StepWriter& steps) {
    std::array<std::array<int, 16>, 4> cells{};
    for (int track = 0; track < 4; ++track)
        for (int step = 0; step < 16; ++step)
            cells[track][step] = steps.step(track, step);
    return cells;
}

inline bool stepTableEmpty(const StepWriter& steps) {
    for (int track = 0; track < StepWriter::trackCount; ++track)
        for (int step = 0; step < StepWriter::stepCount; ++step)
            if (steps.step(track, step) != -1)
                return false;
    return true;
}

inline void PrintTo(const AdventureWorld& world, std::ostream* out) {
    *out << "player (" << world.playerColumn << ", " << world.playerRow << ") carrying";
    for (const bool carried : world.carrying)
        *out << ' ' << carried;
    for (const auto& rows : world.itemRows) {
        *out << " |";
        for (const int row : rows)
            *out << ' ' << row;
    }
}
