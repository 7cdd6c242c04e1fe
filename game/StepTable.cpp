/*
 * Copies whole step tables out of and into a StepWriter, cell by cell.
 */
#include "game/StepTable.h"

StepTable emptyStepTable() {
    StepTable table;
    for (auto& track : table)
        track.fill(-1);
    return table;
}

StepTable stepTableOf(const StepWriter& steps) {
    StepTable table;
    for (int track = 0; track < StepWriter::trackCount; ++track)
        for (int step = 0; step < StepWriter::stepCount; ++step)
            table[track][step] = steps.step(track, step);
    return table;
}

// Empty cells of table are skipped and clear nothing in steps. Writing 5 to a cell that already
// holds 5 would toggle it to -1.
void writeStepTable(StepWriter& steps, const StepTable& table) {
    for (int track = 0; track < StepWriter::trackCount; ++track)
        for (int step = 0; step < StepWriter::stepCount; ++step)
            if (table[track][step] >= 0)
                steps.setStep(track, step, table[track][step]);
}
