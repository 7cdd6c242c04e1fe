#include "text/TerminalProcess.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "util/Platform.h"

namespace {
volatile std::sig_atomic_t stopSignalled = 0;

void noteStop() { stopSignalled = 1; }

// A write the C library hands to the system in one piece.
constexpr std::size_t writeBytes = 64 * 1024;
} // namespace

void makeStandardDescriptorsValid() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (_get_osfhandle(descriptor) >= 0)
            continue;
        const int nothing = _open("NUL", _O_RDWR | _O_BINARY);
        if (nothing >= 0 && nothing != descriptor) {
            _dup2(nothing, descriptor);
            _close(nothing);
        }
    }
}

int takeStandardOutput() {
    const int text = _dup(1);
    if (text < 0)
        return 1;  // no descriptor to spare: text and messages share it
    _setmode(text, _O_BINARY);  // the same bytes as on Linux: "\n" stays "\n"
    _dup2(2, 1);
    return text;
}

void catchStopSignals() { platform::onStopRequest(noteStop); }

bool stopRequested() { return stopSignalled != 0; }

bool isTerminal(int descriptor) {
    return descriptor == 0 ? platform::standardInputIsTerminal() : _isatty(descriptor) != 0;
}

// Windows cannot wait on a pipe with a time limit; the platform layer reads standard
// input on a thread of its own instead, so only standard input can be read here.
long readWithin(int descriptor, char* into, std::size_t capacity, int timeoutMs) {
    static std::string arrived;  // read already, not handed out yet
    if (descriptor != 0) {
        errno = EBADF;
        return failed;
    }
    if (arrived.empty()) {
        switch (platform::readStandardInput(arrived, timeoutMs)) {
        case platform::InputRead::Data:
            break;
        case platform::InputRead::Nothing:
            return notYet;
        case platform::InputRead::Ended:
            return 0;
        case platform::InputRead::Failed:
            errno = EIO;
            return failed;
        }
        if (arrived.empty())
            return notYet;
    }
    const std::size_t count = std::min(capacity, arrived.size());
    std::memcpy(into, arrived.data(), count);
    arrived.erase(0, count);
    return static_cast<long>(count);
}

// Nor can it wait for room in a pipe: the write waits for it.
long writeWithin(int descriptor, const char* bytes, std::size_t count, int) {
    const int written = _write(descriptor, bytes, static_cast<unsigned>(std::min(count, writeBytes)));
    if (written > 0)
        return written;
    if (written == 0)
        errno = EIO;
    return failed;
}
