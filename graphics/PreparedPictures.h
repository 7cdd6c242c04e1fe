#pragma once

#include <cstddef>

#include "graphics/ImageDecoder.h"

/// The built-in pictures the first frame needs (the line, the glyphs, the backdrop
/// and the title), decoded ahead on a thread of their own, so that decoding runs
/// beside SDL's start and the opening of the window and GL context instead of after
/// them. Where there are no threads (the browser: PreparedPicturesWeb.cpp) nothing is
/// decoded ahead.
///
/// Each prepared picture is handed out once; whoever asks for a picture that was not
/// prepared, or asks again, gets it decoded there and then. The pictures nobody took
/// are freed at exit. Any thread.
namespace PreparedPictures {

/// Starts decoding; the first call of the process only, later calls do nothing.
void start();

/// The decoded pixels of the encoded block (data, size), owned by the caller: the
/// prepared ones when start() prepared that block and nobody took them yet (waiting
/// for them if need be), else decoded now. Null pixels when the block does not decode.
DecodedImage take(const unsigned char* data, std::size_t size);

} // namespace PreparedPictures
