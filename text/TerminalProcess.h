#pragma once

#include <cstddef>

/// What tindlebay-text asks of the operating system about its own process: the
/// standard descriptors, the signals that end a session, whether a descriptor is a
/// terminal, and reads and writes that wait no longer than asked. Kept apart so the
/// rest of the front end is plain C++: TerminalProcessPosix.cpp and
/// TerminalProcessWindows.cpp implement it (on Windows a "signal" is Ctrl-C, Ctrl-Break
/// or a closed console window, and only standard input can be waited on).

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Call it before
/// anything else is opened: a file opened while one of them is closed would take its
/// number, and the adventure's text or a library's message would go into it.
void makeStandardDescriptorsValid();

/// Gives standard output a descriptor of its own and points descriptor 1 at standard
/// error, so that whatever the sound libraries and the engine print (std::cout,
/// printf) lands beside the errors and standard output holds only the adventure's
/// text. Returns the descriptor to write that text to.
int takeStandardOutput();

/// From now on SIGHUP (a closed terminal), SIGINT (Ctrl-C), SIGQUIT and SIGTERM only
/// ask the session to stop, and SIGPIPE is ignored, so a closed output shows up as a
/// failed write instead of killing the program before it has kept the music.
void catchStopSignals();

/// True once one of those signals has arrived.
bool stopRequested();

bool isTerminal(int descriptor);

/// What readWithin and writeWithin report besides a byte count.
constexpr long notYet = -1;   ///< nothing within the time given, or a signal cut the wait short
constexpr long failed = -2;   ///< the descriptor failed; errno holds why

/// Reads at most capacity bytes from descriptor, waiting at most timeoutMs for them:
/// the count read, 0 at the end of the input, notYet or failed.
long readWithin(int descriptor, char* into, std::size_t capacity, int timeoutMs);

/// Writes part of count bytes once descriptor has room for them, waiting at most
/// timeoutMs for it: the count written (above 0), notYet or failed.
long writeWithin(int descriptor, const char* bytes, std::size_t count, int timeoutMs);
