#include "text/TerminalProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {
volatile sig_atomic_t stopSignalled = 0;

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
