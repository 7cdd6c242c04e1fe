#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/AudioSingleton.h"
#include "util/RandomGenerator.h"

namespace {

class CountingListener : public AudioSingleton::Callback {
public:
    void loopStarted() override { calls.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> calls{0};
};

// Runs the engine on a thread of its own, as the audio device would, until stopped.
class AudioThread {
public:
    explicit AudioThread(AudioSingleton& engine)
        : thread([this, &engine] {
              std::vector<float> buffer(2 * 256);
              while (!stop.load()) {
                  std::fill(buffer.begin(), buffer.end(), 0.0f);
                  engine.process(buffer.data(), 256);
                  buffers.fetch_add(1);
              }
          }) {}
    ~AudioThread() {
        stop.store(true);
        thread.join();
    }
    void waitForBuffers(long count) const {
        const long target = buffers.load() + count;
        while (buffers.load() < target)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<long> buffers{0};
    std::thread thread;
};

} // namespace

TEST(Sharing, StepTableListenerAndRandomAcrossThreads) {
    AudioSingleton engine(TINDLEBAY_BUILD_DIR);
    RandomGenerator& random = RandomGenerator::instance();
    {
        AudioThread audio(engine);
        // Every track full, drums included, so the noise drums draw from the shared
        // generator on the audio thread while this thread draws too.
        for (int track = 0; track < AudioSingleton::trackCount; ++track)
            for (int step = 0; step < AudioSingleton::stepCount; ++step)
                engine.setStep(track, step, step % 8);
        for (int round = 0; round < 200; ++round) {
            CountingListener listener;
            engine.setCallback(&listener);
            for (int step = 0; step < AudioSingleton::stepCount; ++step) {
                engine.setStep(round % 8, step, random.randomInt(8));
                (void)engine.step(round % 8, step);
            }
            if (round % 50 == 0)
                engine.clearSteps();
            audio.waitForBuffers(2);
            // After unregistering, the listener may be destroyed at once.
            engine.setCallback(nullptr);
        }
    }
    // With the audio thread gone, the table holds exactly what this thread wrote last.
    engine.clearSteps();
    for (int step = 0; step < AudioSingleton::stepCount; ++step)
        EXPECT_EQ(engine.step(3, step), -1);
}

TEST(Sharing, ListenerIsToldAboutEveryLoopOnTheAudioThread) {
    AudioSingleton engine(TINDLEBAY_BUILD_DIR);
    CountingListener listener;
    engine.setCallback(&listener);
    {
        AudioThread audio(engine);
        // About three loops of 88 270 frames.
        audio.waitForBuffers(3 * 88270 / 256 + 4);
    }
    engine.setCallback(nullptr);
    EXPECT_GE(listener.calls.load(), 3);
}
