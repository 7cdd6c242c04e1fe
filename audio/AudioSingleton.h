#pragma once

#include <array>
#include <atomic>
#include <string>

/// The process-wide audio engine: turns the 8 x 16 step table into samples.
///
/// Tracks: 0 bass, 1 pad, 2 hi, 3 duck (a cell holds a pitch index 0 to 7), 4 kick,
/// 5 clap, 6 hat, 7 crash (a cell holds a hit; odd = variant); -1 is empty.
///
/// Threads: process() runs on the audio thread and allocates nothing, takes no lock
/// and does no I/O. setStep, clearSteps and setCallback run on the main thread; each
/// cell is a relaxed atomic and the listener an atomic pointer, so no lock is needed.
class AudioSingleton {
public:
    /// Told on the audio thread each time the 16-step loop wraps to step 0.
    class Callback {
    public:
        virtual ~Callback() {}
        virtual void loopStarted() = 0;
    };

    /// The engine, built on the first call (main thread): patches, pitch file, empty table.
    static AudioSingleton& instance();

    /// Folder holding synthPatches/ and pitches/; the executable's folder unless set.
    /// Takes effect only when called before the first instance().
    static void setDataDirectory(const std::string& folder);

    /// Adds frameCount interleaved stereo frames of the mix into output. Audio thread.
    void process(float* output, int frameCount);

    /// Sets cell [track][step] to value, or to -1 when it already holds value.
    /// Out-of-range track or step is ignored.
    void setStep(int track, int step, int value);
    /// Current value of a cell (-1 when out of range).
    int step(int track, int step) const;
    /// Sets all 128 cells to -1.
    void clearSteps();
    /// Registers the loop listener (not owned); null unregisters.
    void setCallback(Callback* listener);

private:
    AudioSingleton();

    std::array<std::array<std::atomic<int>, 16>, 8> steps;
    std::atomic<Callback*> callback{nullptr};
};
