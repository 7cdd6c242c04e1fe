#pragma once

/// What the adventure and its front ends need of the music: single cells of the step
/// table, written and read by track (0 to 7) and step (0 to 15), with the engine's
/// toggling set. The engine stands behind it through EngineSteps; the tests of the
/// adventure and of the terminal session, and the fuzzer, give a plain table instead,
/// so they run with no engine, patch files or sound library.
class StepWriter {
public:
    static constexpr int trackCount = 8;
    static constexpr int stepCount = 16;

    virtual ~StepWriter() = default;
    /// Sets cell [track][step] to value, or to -1 when it already holds value: a
    /// call with -1 always empties the cell, setting the same value twice empties it.
    virtual void setStep(int track, int step, int value) = 0;
    /// Current value of a cell (-1 when out of range).
    virtual int step(int track, int step) const = 0;
    /// Sets every cell to -1.
    virtual void clearSteps() = 0;
};

/// The same cells in plain memory, with the same rules: the adventure without an
/// engine (its tests and fuzzer). Out-of-range cells are ignored and read -1.
class StepCells : public StepWriter {
public:
    StepCells() { clearSteps(); }
    void setStep(int track, int step, int value) override {
        if (inRange(track, step))
            cells[track][step] = cells[track][step] == value ? -1 : value;
    }
    int step(int track, int step) const override { return inRange(track, step) ? cells[track][step] : -1; }
    void clearSteps() override {
        for (auto& track : cells)
            for (int& cell : track)
                cell = -1;
    }

private:
    static bool inRange(int track, int step) {
        return track >= 0 && track < trackCount && step >= 0 && step < stepCount;
    }
    int cells[trackCount][stepCount];
};
