/*
 * Runs a step sequencer. process advances the cursor, which reports the steps reached through
 * stepChanged; that starts notes and drum hits from the step table, and process then mixes the
 * sounding voices into the buffer. The table and the loop listener are atomics shared between the
 * controlling thread and the audio thread, while the pitch table is filled during construction and
 * afterwards just read. A data folder has to be set before the first call of instance.
 */
#include "audio/AudioSingleton.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "audio/ClapSynth.h"
#include "audio/CrashSynth.h"
#include "audio/HatSynth.h"
#include "audio/KickSynth.h"
#include "audio/TextFields.h"
#include "util/FilePath.h"
#include "util/RandomGenerator.h"

namespace {
std::string& dataDirectoryOverride() {
    // A function-local static is constructed on first use, so the folder can be set regardless of
    // the initialisation order of other globals.
    static std::string folder;
    return folder;
}

// Pitch-file lines are read into a fixed-size line buffer of this many characters.
constexpr std::size_t pitchLineLength = 255;
} // namespace

AudioSingleton& AudioSingleton::instance() {
    // The initialiser runs once, on the first call; a folder set later is not looked at.
    static AudioSingleton engine(dataDirectoryOverride().empty() ? FilePath::executableDirectory()
                                                                 : dataDirectoryOverride());
    return engine;
}

void AudioSingleton::setDataDirectory(const std::string& folder) { dataDirectoryOverride() = folder; }

AudioSingleton::AudioSingleton(const std::string& folder) : dataFolder(folder) {
    build(readPatches(folder));
    loadPitches();
}

AudioSingleton::AudioSingleton(const std::string& folder, const std::array<float, pitchCount>& pitchTable)
    : dataFolder(folder), pitches(pitchTable) {
    // loadPitches is left out, so the given table stays and the shared random generator does not
    // advance.
    build(readPatches(folder));
}

AudioSingleton::AudioSingleton(const Sounds& sounds) : pitches(sounds.pitches) { build(sounds); }

AudioSingleton::Sounds AudioSingleton::readPatches(const std::string& folder) {
    Sounds sounds;
    const std::string patchFolder = FilePath::join(folder, "synthPatches");
    for (int k = 0; k < 4; ++k) {
        sounds.patchNames[k] = FilePath::join(patchFolder, patchFiles[k]);
        sounds.patches[k] = PolyphonicSynth::readPatchFile(sounds.patchNames[k]);
    }
    return sounds;
}

void AudioSingleton::build(const Sounds& sounds) {
    for (int k = 0; k < 4; ++k)
        instruments[k].loadText(sounds.patches[k], sounds.patchNames[k]);
    // The order fixes the mapping: drum k plays track k + 4. stepChanged dereferences these
    // pointers, so they are filled before the cursor gets its callback.
    drums[0] = std::make_shared<KickSynth>();
    drums[1] = std::make_shared<ClapSynth>();
    drums[2] = std::make_shared<HatSynth>();
    drums[3] = std::make_shared<CrashSynth>();
    clearSteps();
    cursor.setCallback(this);
}

AudioSingleton::~AudioSingleton() { cursor.setCallback(nullptr); }

void AudioSingleton::loadPitches() {
    const std::string folder = FilePath::join(dataFolder, "pitches");
    const int count = FilePath::countEntries(folder);
    const int chosen = RandomGenerator::instance().randomInt(count);
    const std::string path = FilePath::entryAt(folder, chosen);
    // There is no second draw: if the chosen entry is not a pitch file, the table keeps its
    // values, which are zeros during construction.
    if (!FilePath::exists(path) || FilePath::extension(path) != "txt")
        return;
    readPitchFile(path, pitches);
}

void AudioSingleton::readPitchFile(const std::string& path, std::array<float, pitchCount>& table) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return;
    std::string line;
    for (int entry = 0; entry < pitchCount; ++entry) {
        // A final line that comes back together with false is still parsed below before the loop
        // stops. Lines "220", "x" and "330" give entries 110, 110 and 165.
        const bool more = readTextLine(in, line, pitchLineLength);
        float number = 0.0f;
        if (parseLeadingFloat(line, number))
            table[entry] = number * 0.5f;
        else if (entry > 0)
            table[entry] = table[entry - 1]; // entry 0 keeps what it had
        if (!more)
            break;
    }
    std::fclose(in);
}

float AudioSingleton::pitch(int index) const {
    return index >= 0 && index < pitchCount ? pitches[index] : 0.0f;
}

int AudioSingleton::sounding(int instrument) const {
    return instrument >= 0 && instrument < 4 ? instruments[instrument].activeVoiceCount() : 0;
}

bool AudioSingleton::drumSounding(int drum) const {
    return drum >= 0 && drum < 4 && drums[drum]->isActive();
}

void AudioSingleton::process(float* output, int frameCount) {
    if (output == nullptr || frameCount <= 0)
        return;
    // Every note and hit of this buffer starts (with its frame offset) before any
    // sound of the buffer is made.
    cursor.advance(frameCount);
    for (int k = 0; k < 4; ++k) {
        instruments[k].render(output, frameCount);
        // Idle drums are skipped, whereas the instruments are asked to render regardless.
        if (drums[k]->isActive())
            drums[k]->render(output, frameCount);
    }
}

void AudioSingleton::stepChanged(int stepIndex, int frameOffset) {
    if (stepIndex < 0 || stepIndex >= stepCount)
        return;
    // A cheap first look that skips the announcement when nobody listens; the pointer used for the
    // call is the one read again below.
    if (stepIndex == 0 && callback.load(std::memory_order_relaxed) != nullptr) {
        notifyingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        // This store and the load after it need the default sequentially consistent order, as do
        // their counterparts in setCallback. With weaker ordering, both threads could miss each
        // other's write and the old listener could be called after setCallback returned.
        notifying.store(true);
        // Read again after announcing the call: setCallback either sees the
        // announcement and waits, or its new value is what is read here.
        if (Callback* listener = callback.load())
            listener->loopStarted();
        notifying.store(false);
    }
    for (int k = 0; k < 4; ++k) {
        const int v = steps[k][stepIndex].load(std::memory_order_relaxed);
        // The range check covers both the empty value -1 and values beyond the pitch table.
        if (v >= 0 && v < pitchCount)
            instruments[k].noteOn(pitches[v], frameOffset);
    }
    for (int k = 4; k < trackCount; ++k) {
        const int v = steps[k][stepIndex].load(std::memory_order_relaxed);
        // Unlike -1, a value of 0 is a hit. 0 and 2 give the plain sound, 1 and 3 the variant.
        if (v >= 0)
            drums[k - 4]->trigger(true, frameOffset, v % 2 == 1);
    }
}

void AudioSingleton::setStep(int track, int stepIndex, int value) {
    if (track < 0 || track >= trackCount || stepIndex < 0 || stepIndex >= stepCount)
        return;
    std::atomic<int>& cell = steps[track][stepIndex];
    // Works as a toggle: writing 1 to an empty cell gives 1, writing 1 again gives -1, and writing
    // 2 over 1 gives 2. The load and store are separate operations, which is enough while a single
    // thread writes the cells.
    cell.store(cell.load(std::memory_order_relaxed) == value ? -1 : value,
               std::memory_order_relaxed);
}

int AudioSingleton::step(int track, int stepIndex) const {
    if (track < 0 || track >= trackCount || stepIndex < 0 || stepIndex >= stepCount)
        return -1;
    return steps[track][stepIndex].load(std::memory_order_relaxed);
}

void AudioSingleton::clearSteps() {
    for (auto& track : steps)
        for (auto& cell : track)
            cell.store(-1, std::memory_order_relaxed);
}

void AudioSingleton::setCallback(Callback* listener) {
    // The new pointer has to be stored before notifying is checked; in the other order a call to
    // the old listener could begin after the wait.
    callback.store(listener);
    // A listener that unregisters from inside its own loopStarted must not wait for itself.
    if (notifyingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    while (notifying.load())
        std::this_thread::yield();
}

bool AudioSingleton::checkDataFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> missing;
    // Passing an error code keeps the file queries from throwing; a missing pitches folder simply
    // yields the end iterator, and so counts as having no pitch file.
    std::error_code ignored;
    for (const char* patch : patchFiles)
        if (!fs::is_regular_file(fs::path(folder) / "synthPatches" / patch, ignored))
            missing.push_back(std::string("synthPatches/") + patch);
    bool pitchFile = false;
    for (fs::directory_iterator entry(fs::path(folder) / "pitches", ignored), end; !pitchFile && entry != end;
         entry.increment(ignored))
        pitchFile = entry->path().extension() == ".txt" && entry->is_regular_file(ignored);
    if (!pitchFile)
        missing.push_back("a pitch file (pitches/*.txt)");
    if (missing.empty())
        return true;
    // Two missing items are joined as "a and b", three as "a, b and c".
    error = "data folder \"" + folder + "\" lacks ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        error += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return false;
}
