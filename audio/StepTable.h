#pragma once

#include <array>

#include "audio/AudioSingleton.h"

/// A whole step table as plain numbers: [track][step], -1 for an empty cell. What
/// tindlebay-text keeps of a played loop and tindlebay-render reads from a file.
using StepTable = std::array<std::array<int, AudioSingleton::stepCount>, AudioSingleton::trackCount>;

/// Every cell -1.
StepTable emptyStepTable();

/// The engine's table as it stands now. Main thread.
StepTable stepTableOf(const AudioSingleton& engine);

/// Writes every non-empty cell of table into engine, whose table must still be empty
/// (freshly built or cleared): setStep toggles, so one write sets each cell. Main thread.
void writeStepTable(AudioSingleton& engine, const StepTable& table);
