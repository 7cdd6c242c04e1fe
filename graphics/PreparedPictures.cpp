/*
 * Decodes a fixed list of pictures on a worker thread and gives each one away once. start fills
 * the list and launches the worker, which decodes in list order; take waits for a listed picture
 * or decodes the block itself. One mutex guards the list and its flags, while decoding runs
 * outside it so that callers are not held up.
 */
#include "graphics/PreparedPictures.h"

#include <array>
#include <condition_variable>
#include <mutex>

#include "graphics/BuiltinImages.h"

#include <thread>

namespace PreparedPictures {
namespace {

// The pixels belong to the list until taken is set, and to the caller after that.
struct Picture {
    BuiltinImages::Block block{nullptr, 0};
    DecodedImage image;
    bool decoded = false;
    bool taken = false;
};

// In the order the game uses them: the line while the window is set up, the glyphs
// before the first frame, then the title screen's two pictures.
constexpr std::size_t pictureCount = 1 + BuiltinImages::glyphCount + 2;

class Preparation {
public:
    ~Preparation() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // Joined before the pixels are freed, since the worker may still be storing a picture. It
        // checks stopping between pictures, so at most one decode is waited for.
        if (worker.joinable())
            worker.join();
        for (Picture& picture : pictures)
            if (!picture.taken)
                delete[] picture.image.pixels;
    }

    void start() {
        std::lock_guard<std::mutex> lock(mutex);
        if (started)
            return;
        started = true;
        std::size_t next = 0;
        pictures[next++].block = BuiltinImages::line();
        for (int index = 0; index < BuiltinImages::glyphCount; ++index)
            pictures[next++].block = BuiltinImages::glyph(index);
        pictures[next++].block = BuiltinImages::background();
        pictures[next++].block = BuiltinImages::title();
        // Launched with the blocks filled in and the mutex still held, so the worker reads a
        // complete list.
        worker = std::thread([this] { decodeAll(); });
    }

    DecodedImage take(const unsigned char* data, std::size_t size) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (Picture& picture : pictures) {
                // Unfilled entries hold a null block, so without the null test a null request
                // before start would match one and wait.
                if (picture.block.data != data || picture.block.size != size || data == nullptr || picture.taken)
                    continue;
                // Waiting releases the mutex, which the worker needs to store its result.
                changed.wait(lock, [&] { return picture.decoded || stopping; });
                // Another caller may have been waiting for it too, and woken first.
                if (!picture.decoded || picture.taken)
                    break;
                picture.taken = true;
                return picture.image;
            }
        }
        return ImageDecoder().decode(data, size);
    }

private:
    void decodeAll() {
        for (Picture& picture : pictures) {
            BuiltinImages::Block block;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return;
                block = picture.block;
            }
            const DecodedImage image = ImageDecoder().decode(block.data, block.size);
            {
                std::lock_guard<std::mutex> lock(mutex);
                picture.image = image;
                picture.decoded = true;
            }
            // Callers may be waiting for different pictures, so all are woken and each checks its
            // own.
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::array<Picture, pictureCount> pictures;
    bool started = false;
    bool stopping = false;
    std::thread worker;
};

Preparation& preparation() {
    // Constructed once on first use, even with several threads calling; its destructor runs at
    // exit.
    static Preparation shared;
    return shared;
}

} // namespace

void start() { preparation().start(); }

DecodedImage take(const unsigned char* data, std::size_t size) { return preparation().take(data, size); }

} // namespace PreparedPictures
