// The music engine as a WebAssembly module of its own, for the browser's audio
// worklet (music-worklet.js), which has no files and no threads: the page hands over
// the four patch texts and the pitch table, the worklet builds the engine from them
// and then asks for one render quantum at a time.
//
// Calling order (all on the worklet's audio thread): music_patch_buffer for each patch
// and music_pitches, then music_create; afterwards music_set_cell and music_render.
// The size functions may be called at any time, on any instance, before anything else:
// the scripts take the engine's sizes and rate from them rather than repeating them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "audio/AudioSingleton.h"
#include "audio/WavFile.h"
#include "util/RandomGenerator.h"

namespace {
// The largest quantum rendered in one call; browsers render 128 frames.
constexpr int maxFrames = 1024;

AudioSingleton::Sounds& sounds() {
    static AudioSingleton::Sounds held;
    return held;
}
std::unique_ptr<AudioSingleton> engine;
float mix[2 * maxFrames];
} // namespace

extern "C" {

/// Tracks (8) and steps (16) of the step table.
EMSCRIPTEN_KEEPALIVE int music_track_count() { return AudioSingleton::trackCount; }
EMSCRIPTEN_KEEPALIVE int music_step_count() { return AudioSingleton::stepCount; }
/// Patches (4) music_patch_buffer takes, entries (8) of the pitch table.
EMSCRIPTEN_KEEPALIVE int music_patch_count() { return int(AudioSingleton::patchFiles.size()); }
EMSCRIPTEN_KEEPALIVE int music_pitch_count() { return AudioSingleton::pitchCount; }
/// Frames per second (44100) of everything music_render gives.
EMSCRIPTEN_KEEPALIVE int music_sample_rate() { return renderSampleRate; }

/// Room for the text of instrument k's patch file (0 to 3), length bytes, filled by the
/// caller before music_create; null for a bad k or length.
EMSCRIPTEN_KEEPALIVE char* music_patch_buffer(int k, int length) {
    if (k < 0 || k >= music_patch_count() || length < 0)
        return nullptr;
    sounds().patches[k].emplace(static_cast<std::size_t>(length), '\0');
    return sounds().patches[k]->data();
}

/// The music_pitch_count() entries of the pitch table (hertz before each patch's octave factor), filled
/// by the caller before music_create.
EMSCRIPTEN_KEEPALIVE float* music_pitches() { return sounds().pitches.data(); }

/// Builds the engine from the patches and pitches given, with an empty step table.
/// seed starts the drums' noise. Patches not given keep their default sound. Returns
/// the frames one music_render call takes at most.
EMSCRIPTEN_KEEPALIVE int music_create(std::uint32_t seed) {
    engine.reset();
    engine = std::make_unique<AudioSingleton>(sounds());
    RandomGenerator::instance().setState(seed);
    return maxFrames;
}

/// Gives cell [track][step] exactly value (-1 empty); out-of-range cells are ignored.
EMSCRIPTEN_KEEPALIVE void music_set_cell(int track, int step, int value) {
    // The engine's setStep toggles: only a change is written.
    if (engine && engine->step(track, step) != value)
        engine->setStep(track, step, value < 0 ? -1 : value);
}

/// Renders frames (at most the number music_create returned) interleaved stereo
/// frames of the mix and returns where they are; they stay there until the next call.
/// Silence before music_create. Allocates nothing.
EMSCRIPTEN_KEEPALIVE float* music_render(int frames) {
    frames = std::clamp(frames, 0, maxFrames);
    std::fill(mix, mix + 2 * frames, 0.0f);
    if (engine)
        engine->process(mix, frames);
    return mix;
}

} // extern "C"
