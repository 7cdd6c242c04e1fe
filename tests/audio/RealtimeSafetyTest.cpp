// Proves that buffer processing allocates nothing and takes no lock: this binary
// replaces the global allocator and pthread_mutex_lock with counting versions that
// count only while "armed", and arms them around process() on a dense loop.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "audio/AudioSingleton.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void noteAllocation() {
    if (armed.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

struct Armed {
    Armed() { armed = true; }
    ~Armed() { armed = false; }
};
} // namespace

extern "C" void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, std::size_t size) {
    noteAllocation();
    return __libc_realloc(pointer, size);
}
extern "C" void free(void* pointer) {
    noteAllocation();
    __libc_free(pointer);
}

void* operator new(std::size_t size) {
    void* pointer = malloc(size == 0 ? 1 : size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* pointer) noexcept { free(pointer); }
void operator delete[](void* pointer) noexcept { free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { free(pointer); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (armed.load(std::memory_order_relaxed))
        locks.fetch_add(1, std::memory_order_relaxed);
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real(mutex);
}
extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    if (armed.load(std::memory_order_relaxed))
        locks.fetch_add(1, std::memory_order_relaxed);
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    return real(mutex);
}

// The counters themselves must see what they are meant to catch.
TEST(RealtimeSafety, CountersCatchAllocationsAndLocks) {
    std::mutex mutex;
    allocations = 0;
    locks = 0;
    {
        Armed on;
        auto* value = new std::vector<int>(100);
        delete value;
        std::lock_guard<std::mutex> guard(mutex);
    }
    EXPECT_GE(allocations, 3);
    EXPECT_EQ(locks, 1);
}

TEST(RealtimeSafety, DenseLoopProcessingAllocatesNothingAndTakesNoLock) {
    // Long notes on every melodic step (all 32 voices of each instrument fill up and
    // further notes are dropped), every drum on every step, plain and variant.
    testing::internal::CaptureStdout();
    AudioSingleton engine(std::string(TINDLEBAY_TEST_DATA_DIR) + "/engine-dense");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(printed, "");
    for (int step = 0; step < 16; ++step) {
        for (int track = 0; track < 4; ++track)
            engine.setStep(track, step, (step + track) % 8);
        for (int track = 4; track < 8; ++track)
            engine.setStep(track, step, step % 2);
    }
    struct Listener : AudioSingleton::Callback {
        int loops = 0;
        void loopStarted() override { ++loops; }
    } listener;
    engine.setCallback(&listener);

    std::vector<float> buffer(2 * 4096);
    const int sizes[] = {4096, 1, 64, 511, 1024, 3000};
    allocations = 0;
    locks = 0;
    long frames = 0;
    for (int i = 0; frames < 5 * 88300; ++i) {
        const int size = sizes[i % 6];
        Armed on;
        engine.process(buffer.data(), size);
        frames += size;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_GE(listener.loops, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_GE(engine.sounding(k), 31) << "instrument " << k; // one may just have ended
    engine.setCallback(nullptr);
}
