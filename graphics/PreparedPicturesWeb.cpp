#include "graphics/PreparedPictures.h"

// The page has no threads to decode on: each picture is decoded when it is asked for.
namespace PreparedPictures {

void start() {}

DecodedImage take(const unsigned char* data, std::size_t size) { return ImageDecoder().decode(data, size); }

} // namespace PreparedPictures
