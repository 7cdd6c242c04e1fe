#include "util/HeapHeadroom.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

HeapHeadroom::HeapHeadroom(std::size_t bytes) {
    if (bytes == 0 || bytes >= keptOnHeapBelow)
        return;
    // Past glibc's mmap threshold the room would be a mapping of its own, unmapped
    // again by free; below its trim threshold the heap's top would be handed back to
    // the system at free. Either way the driver would get fresh pages.
    mallopt(M_MMAP_THRESHOLD, int(keptOnHeapBelow));
    mallopt(M_TRIM_THRESHOLD, int(2 * keptOnHeapBelow));
    room = std::malloc(bytes);
    if (room == nullptr)
        return;
    try {
        toucher = std::thread([pages = static_cast<volatile unsigned char*>(room), bytes] {
            // The lowest priority: the pages are needed only after the window has
            // opened, and the X server should have the other core whenever it asks.
            // (On Linux a thread's nice value is its own.)
            setpriority(PRIO_PROCESS, id_t(gettid()), 19);
            const long pageSize = sysconf(_SC_PAGESIZE);
            const std::size_t step = pageSize > 0 ? std::size_t(pageSize) : 4096;
            for (std::size_t offset = 0; offset < bytes; offset += step)
                pages[offset] = 0;
        });
    } catch (const std::system_error&) {
        // No thread: the room goes back untouched and the driver faults its pages in
        // as it always did.
        std::free(room);
        room = nullptr;
    }
}

void HeapHeadroom::release() {
    if (toucher.joinable())
        toucher.join();
    std::free(room);
    room = nullptr;
}

HeapHeadroom::~HeapHeadroom() { release(); }
