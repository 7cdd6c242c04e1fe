#include "graphics/ImageDecoder.h"

DecodedImage ImageDecoder::decode(const unsigned char*, std::size_t) { return DecodedImage(); }
