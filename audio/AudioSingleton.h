#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/PolyphonicSynth.h"
#include "audio/SequencerCursor.h"
#include "audio/Synthesizer.h"

/// The process-wide audio engine: turns the 8 x 16 step table into samples at a fixed
/// 44100 frames per second, whatever rate the device runs at.
///
/// Tracks: 0 bass, 1 pad, 2 hi, 3 duck (a cell holds a pitch index 0 to 7 into the
/// pitch table), 4 kick, 5 clap, 6 hat, 7 crash (a cell holds a hit; odd = variant);
/// -1 is empty. Instrument k plays track k with the patch synthPatches/SeqBass.inl,
/// SeqPad.inl, SeqHi.inl or SeqDuck.inl; the eight pitches come from one file of
/// pitches/ chosen at random (the shared RandomGenerator) when the engine is built.
///
/// Threads: construction and all file reading on the main thread, before the device
/// starts. process() and everything under it runs on the audio thread and allocates
/// nothing, takes no lock, does no I/O and never waits. setStep, clearSteps and
/// setCallback run on the main thread; each cell is a relaxed atomic and the listener
/// an atomic pointer, so a change takes effect at the next step that reads it.
class AudioSingleton : public SequencerCursor::Callback {
public:
    static constexpr int trackCount = 8;
    static constexpr int stepCount = 16;
    static constexpr int pitchCount = 8;
    /// The patch files in synthPatches/ of instruments 0 to 3.
    static constexpr std::array<const char*, 4> patchFiles{"SeqBass.inl", "SeqPad.inl", "SeqHi.inl", "SeqDuck.inl"};

    /// Told on the audio thread each time the 16-step loop wraps to step 0 (not at the
    /// very start). Must be quick and must not block.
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

    /// Whether folder holds what an engine needs: the four patch files in synthPatches/
    /// and at least one pitch file (".txt") in pitches/. False with a one-line error
    /// naming what is missing otherwise (an engine would play on in silence). Any thread.
    static bool checkDataFolder(const std::string& folder, std::string& error);

    /// What an engine plays, held in memory: the text of each instrument's patch file
    /// and the pitch table. The folder constructors read theirs from the data folder;
    /// the browser's audio worklet, which has no files, is handed one.
    struct Sounds {
        /// Patch text of instrument 0 to 3; none keeps that instrument's default sound
        /// (and prints the line of a missing patch file).
        std::array<std::optional<std::string>, 4> patches;
        /// What stands for each patch in the reader's messages.
        std::array<std::string, 4> patchNames{patchFiles[0], patchFiles[1], patchFiles[2], patchFiles[3]};
        std::array<float, pitchCount> pitches{};
    };

    /// The four patch files of dataFolder/synthPatches, named by their paths; a file
    /// that cannot be opened stays none. The pitches stay 0. Main thread.
    static Sounds readPatches(const std::string& dataFolder);

    /// An engine of its own over dataFolder (synthPatches/ and pitches/ inside), for
    /// tests and benchmarks; the game uses instance(). Main thread.
    explicit AudioSingleton(const std::string& dataFolder);
    /// The same, but playing pitchTable instead of a pitch file drawn at random: draws
    /// nothing from the shared generator. For playing again, from the start of the
    /// loop, what another engine over the same folder played (its pitchTable()).
    AudioSingleton(const std::string& dataFolder, const std::array<float, pitchCount>& pitchTable);
    /// An engine playing sounds, reading no file and drawing nothing; the same sounds
    /// give the same music as the folder they were read from. Main thread (the
    /// browser's worklet builds its own on its audio thread, before rendering).
    explicit AudioSingleton(const Sounds& sounds);
    ~AudioSingleton() override;
    AudioSingleton(const AudioSingleton&) = delete;
    AudioSingleton& operator=(const AudioSingleton&) = delete;

    /// Adds frameCount interleaved stereo frames of the mix into output (never
    /// overwrites; the caller clears it). No gain, no clipping. Audio thread.
    void process(float* output, int frameCount);

    /// Sets cell [track][step] to value, or to -1 when it already holds value.
    /// Out-of-range track or step is ignored. Main thread.
    void setStep(int track, int step, int value);
    /// Current value of a cell (-1 when out of range).
    int step(int track, int step) const;
    /// Sets all 128 cells to -1. Main thread.
    void clearSteps();
    /// Registers the loop listener (not owned); null unregisters. Main thread. When it
    /// returns, the previous listener is no longer being called, so a listener may
    /// unregister in its destructor and be deleted.
    void setCallback(Callback* listener);
    /// The registered loop listener, null when none.
    Callback* listener() const { return callback.load(); }

    /// The cursor's step notification: starts the step's notes and hits. Audio thread.
    void stepChanged(int step, int frameOffset) override;

    /// Picks a random entry of pitches/ and, when it is a ".txt" file, reads it into
    /// the pitch table. Called once by the constructor.
    void loadPitches();

    /// Reads a pitch file into table: the first number of each line, halved, one entry
    /// per line from entry 0, at most 8 entries; a line without a number repeats the
    /// previous entry (entry 0 keeps its value); lines are cut at 255 characters.
    /// A file that cannot be opened changes nothing. Main thread.
    static void readPitchFile(const std::string& path, std::array<float, pitchCount>& table);

    /// Entry of the pitch table (0 outside 0 to 7), in hertz before the octave factor.
    float pitch(int index) const;
    /// The whole pitch table, settled when the engine was built.
    const std::array<float, pitchCount>& pitchTable() const { return pitches; }
    /// Number of voices of instrument 0 to 3 now sounding (0 outside).
    int sounding(int instrument) const;
    /// Whether drum 0 to 3 (track 4 to 7) is sounding (false outside).
    bool drumSounding(int drum) const;

private:
    /// Patches, drums, empty table and listener: everything but the pitch table.
    void build(const Sounds& sounds);

    std::string dataFolder;
    SequencerCursor cursor;
    PolyphonicSynth instruments[4];
    std::shared_ptr<Synthesizer> drums[4];
    std::array<std::array<std::atomic<int>, stepCount>, trackCount> steps;
    std::array<float, pitchCount> pitches{};
    std::atomic<Callback*> callback{nullptr};
    // Lets setCallback wait until a loopStarted call in progress has returned.
    std::atomic<bool> notifying{false};
    std::atomic<std::thread::id> notifyingThread{};
};
