#pragma once

#include <initializer_list>

#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"

/// Decodes a few built-in pictures on a worker thread while the main thread opens the
/// window and GL context, so the first screen does not wait for them.
///
/// ImageDecoder::decode hands a prefetched result over, once, for exactly the block
/// that was prefetched; every other call decodes as usual. The pixels are the same
/// either way. Before it decodes anything itself, decode waits for the worker, so
/// SDL_image never runs on two threads at once.
///
/// start and discard run on the main thread; take runs wherever decode runs.
namespace ImagePrefetch {

/// Starts decoding the blocks on a worker thread. Does nothing if a prefetch is
/// already running or holds results.
void start(std::initializer_list<BuiltinImages::Block> blocks);

/// Waits for the worker, then moves the result for this exact block (same address
/// and size) into image and returns true; false when it was not prefetched or was
/// taken already.
bool take(const unsigned char* bytes, std::size_t count, DecodedImage& image);

/// Waits for the worker and frees every result nobody took.
void discard();

} // namespace ImagePrefetch
