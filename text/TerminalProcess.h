#pragma once

/// What tindlebay-text asks of the operating system about its own process: the
/// standard descriptors, the signals that end a session and whether a descriptor is
/// a terminal. Kept apart so the rest of the front end is plain C++.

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
