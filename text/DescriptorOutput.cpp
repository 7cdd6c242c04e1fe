/*
 * Gathers characters in a fixed buffer and hands them to the descriptor when the buffer runs full,
 * when the stream is flushed and when it is destroyed. All these ways lead through writeAll, which
 * records the first failure. From then on writeAll refuses further bytes, and the callers pass the
 * refusal up to the stream.
 */
#include "text/DescriptorOutput.h"

#include <cerrno>

#include "text/TerminalProcess.h"

DescriptorOutput::DescriptorOutput(int descriptor, bool (*giveUp)())
    : std::ostream(nullptr), buffer(descriptor, giveUp) {
    // The base class is constructed before the buffer member exists, so it starts with none.
    // Setting it here also clears the bad state that a null buffer leaves.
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
        const long written = writeWithin(descriptor, bytes, count, 100);
        if (written == notYet) {
            if (giveUp && giveUp()) {
                failure = EINTR;
                return false;
            }
            continue;
        }
        if (written == failed) {
            failure = errno ? errno : EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DescriptorOutput::Buffer::flushBuffer() {
    // Noted before setp empties the buffer, since lastCharacter falls back on it then.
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
    // With 8000 of the 8192 bytes taken, a text of 192 still fits; one of 193 sends the 8000 first
    // and then goes out itself, which keeps the order.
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
