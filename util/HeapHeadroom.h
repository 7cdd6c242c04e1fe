#pragma once

#include <cstddef>
#include <thread>

/// Room made on the main thread's heap ahead of a burst of allocations by code the
/// game does not control, its pages made resident meanwhile by a thread of its own.
///
/// What it is for: the GL driver's storage for the first frame (the title's pictures,
/// the glyphs and the window's back buffer), which Mesa's software drivers allocate
/// and zero-fill on the main thread. Every fresh page costs a page fault there, and on
/// the virtual machines the game is tested on a fault costs about 12 us: some 2,700 of
/// them lay on the way to the first frame. The room is taken before the window opens
/// and released once it is open; its pages were touched at the lowest priority while
/// the main thread waited on Mesa and the X server, and the driver's allocations land
/// on them.
///
/// Linux (glibc): from construction on, allocations below 16 MiB stay on the heap and
/// freed memory is given back to the system only past 32 MiB at the heap's top (glibc's
/// own thresholds move that way after the first large block is freed). Elsewhere
/// (Windows, the browser) the headroom does nothing.
///
/// Main thread only.
class HeapHeadroom {
public:
    /// Takes bytes of room (nothing when bytes is 0 or not below 16 MiB) and starts
    /// touching its pages on a thread of its own, at the lowest priority.
    explicit HeapHeadroom(std::size_t bytes);

    /// Waits for the touching to end (it has, long before, on a machine with a second
    /// core), then gives the room back to the heap for the next allocations. Later calls
    /// do nothing.
    void release();

    /// Releases the room if release() was not called.
    ~HeapHeadroom();

    HeapHeadroom(const HeapHeadroom&) = delete;
    HeapHeadroom& operator=(const HeapHeadroom&) = delete;

    /// Allocations below this size stay on the heap while a headroom was made (Linux).
    static constexpr std::size_t keptOnHeapBelow = std::size_t(16) << 20;

private:
    void* room = nullptr;
    std::thread toucher;
};
