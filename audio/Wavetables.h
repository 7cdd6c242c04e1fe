#pragma once

/// Band-limited single-cycle tables shared by every synth voice: 7 sawtooth tables
/// (0 to 6) and 7 square tables (7 to 13) of 1024 floats each, the higher tables
/// holding fewer harmonics so that high notes do not alias.
///
/// Built in full by the first call of instance() (in the desktop game a thread of
/// its own, started before the window opens; elsewhere the main thread, while the
/// first voice is constructed; a second caller waits; in the page's main module, whose
/// voices never sound, never) and only read afterwards, on any thread.
class Wavetables {
public:
    static constexpr int tableCount = 14;
    static constexpr int tableLength = 1024;

    static const Wavetables& instance();

    /// What every voice's constructor calls, so that the audio thread never builds the
    /// tables: instance(), unless deferUntilRead() was called.
    static void prepare();

    /// For a process whose voices never sound: the page's main module, whose music the
    /// worklet's own engine renders. Voices made afterwards leave the tables unbuilt; the
    /// first instance() still builds them. Main thread, before the first voice is made.
    static void deferUntilRead();

    /// Table index for a frequency in hertz: 0 up to 440, 1 up to 660, 2 up to 880,
    /// 3 up to 1100, 4 up to 1320, 5 up to 1540, 6 above (and for NaN).
    static int tableIndexFor(float frequency);

    const float* sawTableFor(float frequency) const { return tables[tableIndexFor(frequency)]; }
    const float* squareTableFor(float frequency) const { return tables[7 + tableIndexFor(frequency)]; }
    const float* table(int index) const { return tables[index]; }

private:
    Wavetables();

    float tables[tableCount][tableLength];
};
