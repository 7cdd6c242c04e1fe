/*
 * Mirrors the engine's step table into the page's window.TindlebayMusic object. start() hands over
 * the patch texts and pitches, then update() compares each cell with sent, the values last passed
 * on, and forwards the differences. Until start() succeeds, and again after stop(), the started
 * flag keeps update() from reaching the page.
 */
#include "web/WebAudioDevice.h"

#include <emscripten.h>

#include <array>
#include <string>

#include "audio/AudioSingleton.h"
#include "audio/WavFile.h"
#include "util/FilePath.h"
#include "util/TextIO.h"

namespace {

// clang-format off
EM_JS(int, pageMusicOpen, (const char* const* texts, const int* lengths, int patchCount, const float* pitches,
                          int pitchCount), {
    const music = window.TindlebayMusic;
    if (!music || typeof music.open !== 'function')
        return 0;
    if (music.unsupported && music.unsupported())
        return 0;
    // The patch files' bytes exactly as read, and the pitch table as chosen.
    const patches = [];
    for (let k = 0; k < patchCount; ++k) {
        // The heap views index whole 4-byte words, hence the shift of the byte address by 2. slice
        // copies the bytes, so the page may keep them after start() has freed its strings.
        const text = HEAPU32[(texts >> 2) + k];
        patches.push(HEAPU8.slice(text, text + HEAP32[(lengths >> 2) + k]));
    }
    const table = [];
    for (let i = 0; i < pitchCount; ++i)
        table.push(HEAPF32[(pitches >> 2) + i]);
    const opened = music.open({patches: patches, pitches: table});
    // An opening that fails later is the page's to report; the game plays on.
    if (opened && typeof opened.catch === 'function')
        opened.catch((error) => console.error('TindlebayMusic: ' + error));
    return 1;
});

// Has no check for the player itself: update() calls it only once pageMusicOpen has found one.
EM_JS(void, pageMusicSetCell, (int track, int step, int value), {
    window.TindlebayMusic.setCell(track, step, value);
});

EM_JS(void, pageMusicClose, (), {
    if (window.TindlebayMusic && typeof window.TindlebayMusic.close === 'function')
        window.TindlebayMusic.close();
});
// clang-format on

} // namespace

void configureGameDevice(WebAudioDevice&, PortAudioCallback*, const std::string&) {}

double WebAudioDevice::currentSampleRate() const { return renderSampleRate; }

bool WebAudioDevice::start() {
    if (started)
        return true;
    // The folder the game's engine read (the executable's; the page's file system root).
    const AudioSingleton::Sounds sounds = AudioSingleton::readPatches(FilePath::executableDirectory());
    constexpr std::size_t patchCount = AudioSingleton::patchFiles.size();
    std::array<std::string, patchCount> patches;
    std::array<const char*, patchCount> texts{};
    std::array<int, patchCount> lengths{};
    for (std::size_t k = 0; k < patches.size(); ++k) {
        // A patch without text goes as zero bytes, so the others keep their index.
        patches[k] = sounds.patches[k].value_or(std::string());
        // Stays valid through the call below, since the strings live in a fixed array and are not
        // changed again.
        texts[k] = patches[k].data();
        lengths[k] = int(patches[k].size());
    }
    const auto& pitches = AudioSingleton::instance().pitchTable();
    if (!pageMusicOpen(texts.data(), lengths.data(), int(patchCount), pitches.data(), int(pitches.size()))) {
        textio::printLine("WebAudioDevice: This page has no music player; the game plays silently.");
        return false;
    }
    // The page's engine starts from an empty table: what is in ours goes at the next update.
    sent.fill(-1);
    // Must be set before update(), which otherwise returns without sending the cells already
    // filled.
    started = true;
    update();
    return true;
}

void WebAudioDevice::stop() {
    if (!started)
        return;
    started = false;
    pageMusicClose();
}

void WebAudioDevice::update() {
    if (!started)
        return;
    const AudioSingleton& engine = AudioSingleton::instance();
    for (int track = 0; track < StepWriter::trackCount; ++track) {
        for (int step = 0; step < StepWriter::stepCount; ++step) {
            // Cells lie track after track: with 16 steps a track, track 2, step 3 is entry 35.
            int& last = sent[std::size_t(track * StepWriter::stepCount + step)];
            const int value = engine.step(track, step);
            if (value != last) {
                pageMusicSetCell(track, step, value);
                last = value;
            }
        }
    }
}
