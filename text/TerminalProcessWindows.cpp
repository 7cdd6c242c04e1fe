#include "text/TerminalProcess.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t stopSignalled = 0;

BOOL WINAPI onConsoleEvent(DWORD) {
    stopSignalled = 1;
    // Handled: the program ends the session itself. (For a closing console the
    // system ends the process a few seconds later whatever we return.)
    return TRUE;
}

void onStopSignal(int) { stopSignalled = 1; }

// Standard input read by a thread of its own: a pipe, a file and a console cannot all
// be waited on with a time limit, but a blocking read works on each. The state is
// never freed: the thread may still be blocked in ReadFile when the program ends.
struct InputReader {
    std::mutex mutex;
    std::condition_variable arrived;
    std::string buffered;
    bool ended = false;
    bool failed = false;

    InputReader() {
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        if (input == nullptr || input == INVALID_HANDLE_VALUE) {
            ended = true;
            return;
        }
        std::thread([this, input] {
            char chunk[4096];
            for (;;) {
                DWORD got = 0;
                const BOOL ok = ReadFile(input, chunk, sizeof chunk, &got, nullptr);
                std::lock_guard lock(mutex);
                if (ok && got > 0) {
                    buffered.append(chunk, got);
                } else if (ok || GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) {
                    ended = true;
                } else {
                    ended = true;
                    failed = true;
                }
                arrived.notify_all();
                if (ended)
                    return;
            }
        }).detach();
    }

    // Moves what has arrived (CR LF as "\n") to text, waiting at most timeoutMs for
    // something: the count moved, 0 at the end of the input, notYet or failed.
    long take(std::string& text, int timeoutMs) {
        // A CR at the very end may be the first half of a CR LF still on its way.
        const auto ready = [&] { return buffered.size() - (!ended && !buffered.empty() && buffered.back() == '\r' ? 1 : 0); };
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ready() > 0 || ended; });
        if (const size_t count = ready(); count > 0) {
            const size_t before = text.size();
            for (size_t i = 0; i < count; ++i)
                if (!(buffered[i] == '\r' && i + 1 < buffered.size() && buffered[i + 1] == '\n'))
                    text += buffered[i];
            buffered.erase(0, count);
            return text.size() > before ? static_cast<long>(text.size() - before) : notYet;
        }
        if (failed) {
            errno = EIO;
            return ::failed;
        }
        return ended ? 0 : notYet;
    }
};

InputReader& inputReader() {
    static InputReader* reader = new InputReader();
    return *reader;
}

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

void catchStopSignals() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

bool stopRequested() { return stopSignalled != 0; }

bool isTerminal(int descriptor) {
    return _isatty(descriptor) != 0;
}

// Windows cannot wait on a pipe with a time limit; standard input is read on a thread
// of its own instead, so only standard input can be read here.
long readWithin(int descriptor, char* into, std::size_t capacity, int timeoutMs) {
    static std::string arrived;  // read already, not handed out yet
    if (descriptor != 0) {
        errno = EBADF;
        return failed;
    }
    if (arrived.empty()) {
        const long taken = inputReader().take(arrived, timeoutMs);
        if (taken <= 0)
            return taken;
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
