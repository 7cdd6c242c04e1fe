// The engine's inner loops have a build for each vector unit (SSE2, AVX2, AVX-512),
// picked at load time; the music must not depend on which one runs. Each path this
// processor has is forced in turn and its samples compared bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSingleton.h"
#include "audio/VectorPath.h"
#include "util/RandomGenerator.h"

namespace {
struct Render {
    const char* name;
    std::string folder;
    int frames;
    std::vector<int> bufferSizes;
    bool everyCell; // the benchmark's worst case; otherwise a sparser, game-like table
    // FNV-1a of the samples as the engine rendered them before the AVX-512 path came
    // (the same on every path then and now), where the C library's sine that builds
    // the wavetables is glibc's on x86-64; 0 where no figure is kept.
    std::uint64_t recorded;
};

std::uint64_t fnv1a(std::uint64_t hash, const float* data, std::size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < count * sizeof(float); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The samples' checksum of one render on the path in use, from a seeded generator
// (the drums draw their noise from it), as tindlebay-render would make them.
std::uint64_t renderChecksum(const Render& render) {
    RandomGenerator::instance().setState(12345);
    testing::internal::CaptureStdout();
    AudioSingleton engine(render.folder);
    testing::internal::GetCapturedStdout();
    for (int step = 0; step < 16; ++step) {
        for (int track = 0; track < 4; ++track)
            if (render.everyCell || (step + track) % 3 == 0)
                engine.setStep(track, step, (step + 3 * track) % 8);
        for (int track = 4; track < 8; ++track)
            if (render.everyCell || (step * 5 + track) % 4 == 0)
                engine.setStep(track, step, step % 2);
    }
    std::uint64_t hash = 14695981039346656037ull;
    std::vector<float> buffer;
    for (int done = 0, call = 0; done < render.frames; ++call) {
        const int frames = std::min(render.bufferSizes[call % render.bufferSizes.size()], render.frames - done);
        buffer.assign(2 * static_cast<std::size_t>(frames), 0.0f);
        engine.process(buffer.data(), frames);
        hash = fnv1a(hash, buffer.data(), buffer.size());
        done += frames;
    }
    return hash;
}

class VectorPaths : public testing::Test {
protected:
    void TearDown() override { setVectorPath(chosen); }
    const VectorPath chosen = vectorPath();
};
} // namespace

TEST_F(VectorPaths, EveryPathRendersTheSameSamples) {
    const Render renders[] = {
        // All 128 voices and the four drums, past the point where all sound.
        {"worst case", TINDLEBAY_WORST_CASE_DIR, 2 * 88300 + 6000 + 22050, {512}, true,
         0xb899687e9decbb25ull},
        // Notes starting and ending inside calls of odd sizes.
        {"game-like table, odd calls", std::string(TINDLEBAY_TEST_DATA_DIR) + "/engine-dense", 3 * 44100,
         {512, 1, 100, 4096, 17, 128, 63}, false, 0x40fcc296a6905eb1ull},
    };
    ASSERT_TRUE(setVectorPath(VectorPath::baseline));
    for (const Render& render : renders) {
        ASSERT_TRUE(setVectorPath(VectorPath::baseline));
        const std::uint64_t baseline = renderChecksum(render);
#if defined(__GLIBC__) && defined(__x86_64__)
        EXPECT_EQ(baseline, render.recorded) << render.name << ": " << std::hex << baseline;
#endif
        int compared = 0;
        for (VectorPath path : {VectorPath::avx2, VectorPath::avx512}) {
            if (!setVectorPath(path)) {
                std::printf("%s: this processor has no %s\n", render.name, vectorPathName(path));
                continue;
            }
            EXPECT_EQ(renderChecksum(render), baseline) << render.name << " on " << vectorPathName(path);
            ++compared;
        }
        std::printf("%s: %d wider path(s) compared with sse2\n", render.name, compared);
    }
}
