#include "util/HeapHeadroom.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Page faults this thread has taken so far.
long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Faults taken while a fresh block of bytes is allocated and written through, as the
// GL driver fills its texture storage. (Not with zeros: malloc and a zero fill may be
// compiled into a calloc, which writes nothing on fresh pages.)
long faultsToFill(std::size_t bytes, void*& block) {
    const long before = threadFaults();
    block = std::malloc(bytes);
    if (block != nullptr)
        std::memset(block, 1, bytes);
    return threadFaults() - before;
}

} // namespace

TEST(HeapHeadroom, TheNextAllocationsLandOnPagesAlreadyTouched) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#else
    constexpr std::size_t mib = std::size_t(1) << 20;
    const long pages = long(4 * mib / std::size_t(sysconf(_SC_PAGESIZE)));
    HeapHeadroom room(6 * mib);
    room.release();
    room.release(); // a second release does nothing

    // Inside the room: its pages were made resident by the headroom's own thread. A
    // room given back as a mapping of its own would cost this thread a fault a page
    // here. (Trimming at the heap's top cannot be seen from here: the toucher's own
    // state lies above the room, so the room never reaches the top.)
    void* inside = nullptr;
    const long insideFaults = faultsToFill(4 * mib, inside);
    ASSERT_NE(inside, nullptr);
    EXPECT_LT(insideFaults, pages / 16);

    std::free(inside);

    // Fresh pages of a mapping of their own (no huge pages), which shows that the count
    // sees them.
    void* fresh = mmap(nullptr, 4 * mib, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    madvise(fresh, 4 * mib, MADV_NOHUGEPAGE);
    const long before = threadFaults();
    std::memset(fresh, 1, 4 * mib);
    EXPECT_GT(threadFaults() - before, pages / 2);
    munmap(fresh, 4 * mib);
#endif
}
