#include "text/TerminalProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace {
volatile sig_atomic_t stopSignalled = 0;

// The least a pipe with room for anything has room for.
constexpr std::size_t pageBytes = 4096;

void noteStop(int) { stopSignalled = 1; }
} // namespace

void makeStandardDescriptorsValid() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            // The lowest free number is this one: the lower ones are open by now.
            open("/dev/null", O_RDWR);
}

int takeStandardOutput() {
    const int text = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (text < 0)
        return STDOUT_FILENO;  // no descriptor to spare: text and messages share it
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return text;
}

void catchStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = noteStop;
    sigemptyset(&stop.sa_mask);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaction(signal, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool stopRequested() { return stopSignalled != 0; }

bool isTerminal(int descriptor) { return isatty(descriptor) == 1; }

long readWithin(int descriptor, char* into, std::size_t capacity, int timeoutMs) {
    pollfd input{descriptor, POLLIN, 0};
    const int ready = poll(&input, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return notYet;
    if (ready < 0)
        return failed;
    const ssize_t got = read(descriptor, into, capacity);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN ? notYet : failed;
    return static_cast<long>(got);
}

long writeWithin(int descriptor, const char* bytes, std::size_t count, int timeoutMs) {
    // Waiting for room a while at a time, rather than inside a write that nothing but
    // a reader can end, lets a stop give up on a reader that does not read.
    pollfd room{descriptor, POLLOUT, 0};
    const int ready = poll(&room, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return notYet;
    // With room for a page at least (or an error to learn), a page does not wait.
    const ssize_t written = ::write(descriptor, bytes, std::min(count, pageBytes));
    if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return notYet;
    if (written <= 0) {
        if (written == 0)
            errno = EIO;
        return failed;
    }
    return static_cast<long>(written);
}
