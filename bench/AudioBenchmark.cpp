// Cost of the music engine: the worst case (all 128 voices and the 4 drums sounding),
// an idle engine, one voice, and building an engine.
//
//   ./tindlebay-bench-audio --benchmark_filter=WorstCase
//
// "realtime" is the real-time factor: seconds of music rendered per second of one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "ReferenceVoice.h"
#include "audio/AudioSingleton.h"
#include "audio/PolyphonicSynth.h"
#include "audio/SimpleSynth.h"

namespace {
constexpr int bufferFrames = 512;

std::unique_ptr<AudioSingleton> quietEngine() {
    // The worst-case folder holds all four patches, so nothing is printed.
    return std::make_unique<AudioSingleton>(TINDLEBAY_BENCH_DATA_DIR);
}

// Every cell of every track set; after two loops each instrument holds 32 notes that
// outlast the run and every drum is retriggered on every step.
AudioSingleton& worstCaseEngine() {
    static std::unique_ptr<AudioSingleton> engine = [] {
        auto built = quietEngine();
        for (int step = 0; step < 16; ++step) {
            for (int track = 0; track < 4; ++track)
                built->setStep(track, step, (step + 3 * track) % 8);
            for (int track = 4; track < 8; ++track)
                built->setStep(track, step, step % 2);
        }
        std::vector<float> buffer(2 * bufferFrames);
        for (long frames = 0; frames < 2 * 88300 + 6000; frames += bufferFrames)
            built->process(buffer.data(), bufferFrames);
        return built;
    }();
    return *engine;
}

void reportRate(benchmark::State& state, int framesPerIteration = bufferFrames) {
    const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsRate);
}

// The engine with all 128 voices and the four drums sounding, frames at a time.
void renderWorstCase(benchmark::State& state, int frames) {
    AudioSingleton& engine = worstCaseEngine();
    std::vector<float> buffer(2 * frames);
    int voices = 0;
    for (int k = 0; k < 4; ++k)
        voices += engine.sounding(k);
    if (voices != 128)
        state.SkipWithError("not all 128 voices are sounding");
    for (auto _ : state) {
        engine.process(buffer.data(), frames);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_WorstCase(benchmark::State& state) {
    renderWorstCase(state, bufferFrames);
    reportRate(state);
}
BENCHMARK(BM_WorstCase)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same in the browser's render quanta of 128 frames, timed by the clock on the wall
// as bench/web/music-bench.js times the engine in the audio worklet, which compares the two.
void BM_WorstCaseQuantum(benchmark::State& state) {
    constexpr int quantum = 128;
    renderWorstCase(state, quantum);
    reportRate(state, quantum);
}
BENCHMARK(BM_WorstCaseQuantum)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_IdleEngineBuffer(benchmark::State& state) {
    auto engine = quietEngine();
    std::vector<float> buffer(2 * bufferFrames);
    for (auto _ : state) {
        engine->process(buffer.data(), bufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportRate(state);
}
BENCHMARK(BM_IdleEngineBuffer)->Unit(benchmark::kNanosecond);

void BM_OneVoice(benchmark::State& state) {
    SimpleSynth voice;
    voice.setParameter("noteLength", 1000.0f, true);
    voice.setParameter("filterAttackTime", 0.9f, true);
    voice.setParameter("filterEnvAmount", 0.7f, true);
    voice.setParameter("detunedSawAmount", 0.5f, true);
    voice.noteOn(220.0f, 0);
    std::vector<float> buffer(2 * bufferFrames);
    for (auto _ : state) {
        voice.render(buffer.data(), bufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportRate(state);
}
BENCHMARK(BM_OneVoice)->Unit(benchmark::kMicrosecond);

// 128 voices alone, as the engine renders them and as the line-by-line voice of the
// tests does: the speed-up of the voice rendering, measured side by side.
const float notePitches[8] = {110, 147, 196, 262, 330, 440, 587, 880};

void BM_Voices(benchmark::State& state) {
    std::vector<PolyphonicSynth> instruments(4);
    for (int k = 0; k < 4; ++k) {
        instruments[k].load(std::string(TINDLEBAY_BENCH_DATA_DIR) + "/synthPatches/SeqBass.inl");
        for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
            instruments[k].noteOn(notePitches[(v + k) % 8], 0);
    }
    std::vector<float> buffer(2 * bufferFrames);
    for (auto _ : state) {
        for (PolyphonicSynth& instrument : instruments)
            instrument.render(buffer.data(), bufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportRate(state);
}
BENCHMARK(BM_Voices)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_VoicesLineByLine(benchmark::State& state) {
    PolyphonicSynth sound;
    sound.load(std::string(TINDLEBAY_BENCH_DATA_DIR) + "/synthPatches/SeqBass.inl");
    std::vector<ReferenceVoice> voices(4 * PolyphonicSynth::voiceCount, ReferenceVoice(sound.voice(0)));
    for (std::size_t v = 0; v < voices.size(); ++v)
        voices[v].noteOn(notePitches[(v % 32 + v / 32) % 8], 0);
    std::vector<float> buffer(2 * bufferFrames);
    for (auto _ : state) {
        for (ReferenceVoice& voice : voices)
            voice.render(buffer.data(), bufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportRate(state);
}
BENCHMARK(BM_VoicesLineByLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Patch and pitch files read, 128 voices and 4 drums made (the shared wavetables
// already exist; main() times the first engine, which builds them).
void BM_BuildEngine(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = quietEngine();
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(BM_BuildEngine)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    quietEngine();
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    std::cout << "First engine, wavetables included: " << first.count() << " ms" << std::endl;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
