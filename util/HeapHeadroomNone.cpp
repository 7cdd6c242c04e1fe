#include "util/HeapHeadroom.h"

// Windows and the browser: the system's allocator is left as it is (see the header).
HeapHeadroom::HeapHeadroom(std::size_t) {}

void HeapHeadroom::release() {}

HeapHeadroom::~HeapHeadroom() = default;
