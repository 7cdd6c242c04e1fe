/*
 * Copies step grids between the engine and a plain array, cell by cell, with -1 for an empty cell.
 */
#include "audio/StepTable.h"

StepTable emptyStepTable() {
    StepTable table;
    // A zeroed table would not be empty: writeStepTable takes 0 as a step to set.
    for (auto& track : table)
        track.fill(-1);
    return table;
}

StepTable stepTableOf(const AudioSingleton& engine) {
    StepTable table;
    for (int track = 0; track < AudioSingleton::trackCount; ++track)
        for (int step = 0; step < AudioSingleton::stepCount; ++step)
            table[track][step] = engine.step(track, step);
    return table;
}

void writeStepTable(AudioSingleton& engine, const StepTable& table) {
    for (int track = 0; track < AudioSingleton::trackCount; ++track)
        for (int step = 0; step < AudioSingleton::stepCount; ++step)
            if (table[track][step] >= 0)
                engine.setStep(track, step, table[track][step]);
}
