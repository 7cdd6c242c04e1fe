#pragma once

#include <portaudio.h>

/// What the device needs from the sound libraries under PortAudio, and from PortAudio
/// beyond its API. On Linux those are ALSA and JACK; elsewhere every operation here is
/// trivial.
namespace SoundLibraries {

/// Sends the libraries' own messages nowhere, for the rest of the process. PortAudio,
/// ALSA and JACK print on standard error about every device PortAudio probes (dozens
/// of lines at each start on a machine without a sound card) and about every server
/// they cannot reach, and the device probes at each start and at each retry while its
/// sound server is away: a steady stream on a terminal or in the desktop's journal.
/// The game says what went wrong with the sound in its own one-line messages instead.
/// Call before PortAudio is initialised; any thread, any number of times.
void silence();

/// A cheap look at whether the host API's default output could be opened again (its
/// JACK server answers, ALSA's default device opens): a few milliseconds, where a
/// whole PortAudio start probes every device and costs about a hundred. False only
/// when it certainly could not; true where there is no cheaper look than a start.
/// Any thread, while no PortAudio session is open.
bool defaultOutputMayOpen(PaHostApiTypeId api);

/// Has the threads that every stream brings (PortAudio's, a sound server client's)
/// allocate from the malloc arenas the process has, not from new ones. glibc gives new
/// threads arenas of their own until there are eight per core, and each arena keeps the
/// memory it touched: without this, the first dozen revivals of a stream grow the
/// process by about 5 MB. None of those threads allocates on its audio path, so sharing
/// costs nothing. Call before the first stream; any thread, any number of times.
void shareMemoryArenas();

/// Keeps every library loaded now loaded for the rest of the process. A stream through
/// one of ALSA's plugins loads a sound server's client (PipeWire's: a few dozen
/// libraries), and closing it unloads them all again; without this, each cheap look
/// while that server is away loads them anew, about ten milliseconds of CPU each time.
/// Call once a stream runs; any thread except the audio callback's, any number of times.
void keepLoaded();

} // namespace SoundLibraries
