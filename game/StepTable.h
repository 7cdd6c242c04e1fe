#pragma once

#include <array>

#include "game/StepWriter.h"

/// A whole step table as plain numbers: [track][step], -1 for an empty cell. What
/// tindlebay-text keeps of a played loop and tindlebay-render reads from a file.
using StepTable = std::array<std::array<int, StepWriter::stepCount>, StepWriter::trackCount>;

/// Every cell -1.
StepTable emptyStepTable();

/// The cells of steps (the engine's, or plain ones) as they stand now. The thread that
/// writes them.
StepTable stepTableOf(const StepWriter& steps);

/// Writes every non-empty cell of table into steps, whose cells must still be empty
/// (freshly built or cleared): setStep toggles, so one write sets each cell.
void writeStepTable(StepWriter& steps, const StepTable& table);
