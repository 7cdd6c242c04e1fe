#include "text/DescriptorOutput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// The least a pipe with room for anything has room for.
constexpr std::size_t pageBytes = 4096;
} // namespace

DescriptorOutput::DescriptorOutput(int descriptor, bool (*giveUp)())
    : std::ostream(nullptr), buffer(descriptor, giveUp) {
    rdbuf(&buffer);
}

DescriptorOutput::~DescriptorOutput() { buffer.pubsync(); }

DescriptorOutput::Buffer::Buffer(int descriptor, bool (*giveUp)()) : descriptor(descriptor), giveUp(giveUp) {
    setp(space.data(), space.data() + space.size());
}

bool DescriptorOutput::Buffer::writeAll(const char* bytes, std::size_t count) {
    if (failure)
        return false;
    while (count > 0) {
        // Waiting for room a while at a time, rather than inside a write that nothing
        // but a reader can end, lets a stop give up on a reader that does not read.
        pollfd room{descriptor, POLLOUT, 0};
        const int ready = poll(&room, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            if (giveUp && giveUp()) {
                failure = EINTR;
                return false;
            }
            continue;
        }
        // With room for a page at least (or an error to learn), a page does not wait.
        const ssize_t written = ::write(descriptor, bytes, std::min<std::size_t>(count, pageBytes));
        if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (written <= 0) {
            failure = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DescriptorOutput::Buffer::flushBuffer() {
    if (pptr() > pbase())
        lastSent = pptr()[-1];
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(space.data(), space.data() + space.size());
    return written;
}

DescriptorOutput::Buffer::int_type DescriptorOutput::Buffer::overflow(int_type c) {
    if (!flushBuffer())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutput::Buffer::xsputn(const char* text, std::streamsize count) {
    if (failure)
        return 0;
    if (count <= 0)
        return 0;
    const std::size_t size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), text, size);
        pbump(static_cast<int>(size));
    } else {
        // A long text goes straight through.
        if (!flushBuffer() || !writeAll(text, size))
            return 0;
        lastSent = text[size - 1];
    }
    return count;
}

int DescriptorOutput::Buffer::sync() { return flushBuffer() ? 0 : -1; }
