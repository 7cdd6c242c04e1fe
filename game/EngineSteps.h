#pragma once

#include "audio/AudioSingleton.h"
#include "game/StepWriter.h"

/// The engine's step table as the adventure's StepWriter. The engine knows nothing of
/// the adventure; what builds both (the game's screens, tindlebay-text,
/// tindlebay-render) joins them with this. Holds the engine, which must outlive it.
class EngineSteps : public StepWriter {
public:
    explicit EngineSteps(AudioSingleton& engine) : engine(engine) {}

    void setStep(int track, int step, int value) override { engine.setStep(track, step, value); }
    int step(int track, int step) const override { return engine.step(track, step); }
    void clearSteps() override { engine.clearSteps(); }

private:
    AudioSingleton& engine;
};

static_assert(AudioSingleton::trackCount == StepWriter::trackCount && AudioSingleton::stepCount == StepWriter::stepCount,
              "the adventure's step table is the engine's");
