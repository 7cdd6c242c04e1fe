/*
 * Decodes a list of picture blocks on one background thread and keeps the results until they are
 * taken or discarded. The calls share one static state: start fills the list and launches the
 * worker, take and discard join it before they read. Another start has no effect until discard has
 * emptied the list. After start, a take or discard must come before the program ends, as
 * destroying a thread that is still joinable terminates the process.
 */
#include "graphics/ImagePrefetch.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Prefetched {
    BuiltinImages::Block block;
    DecodedImage image;
    bool taken = false;
};

struct PrefetchState {
    std::mutex mutex; // guards worker and results against concurrent start/take/discard
    std::thread worker;
    std::vector<Prefetched> results;
};

PrefetchState& state() {
    static PrefetchState prefetch;
    return prefetch;
}

// With the mutex held: lets the worker finish, so its results can be read.
void joinWorker(PrefetchState& prefetch) {
    if (prefetch.worker.joinable())
        prefetch.worker.join();
}

} // namespace

void ImagePrefetch::start(std::initializer_list<BuiltinImages::Block> blocks) {
    PrefetchState& prefetch = state();
    std::lock_guard<std::mutex> lock(prefetch.mutex);
    if (prefetch.worker.joinable() || !prefetch.results.empty())
        return;
    // The list is complete before the thread starts: growing it later could move the elements
    // under the worker.
    for (const BuiltinImages::Block& block : blocks)
        prefetch.results.push_back({block, DecodedImage(), false});
    // The worker owns the results until it is joined; nobody reads them before that.
    prefetch.worker = std::thread([&results = prefetch.results] {
        for (Prefetched& result : results)
            result.image = ImageDecoder::decodeNow(result.block.data, result.block.size);
    });
}

bool ImagePrefetch::take(const unsigned char* bytes, std::size_t count, DecodedImage& image) {
    PrefetchState& prefetch = state();
    std::lock_guard<std::mutex> lock(prefetch.mutex);
    joinWorker(prefetch);
    for (Prefetched& result : prefetch.results) {
        // taken keeps one pixel array from getting two owners, which would free it twice.
        if (!result.taken && result.block.data == bytes && result.block.size == count) {
            image = result.image;
            result.taken = true;
            return true;
        }
    }
    return false;
}

void ImagePrefetch::discard() {
    PrefetchState& prefetch = state();
    std::lock_guard<std::mutex> lock(prefetch.mutex);
    joinWorker(prefetch);
    for (Prefetched& result : prefetch.results)
        if (!result.taken)
            delete[] result.image.pixels;
    prefetch.results.clear();
}
