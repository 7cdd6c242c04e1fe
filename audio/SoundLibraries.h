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
/// For a bug report, the environment variable TINDLEBAY_SOUND_DEBUG set to anything
/// but empty or "0" leaves those messages on standard error.
/// Call before PortAudio is initialised; any thread, any number of times.
void silence();

/// Whether TINDLEBAY_SOUND_DEBUG asks for the libraries' messages. Any thread.
bool debugMessagesWanted();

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
/// costs nothing there.
/// glibc's limit is process-wide (M_ARENA_MAX): there is no way to give one thread
/// group an arena of its own, and a limit set only around a start would miss the
/// threads that allocate later and catch unrelated ones born meanwhile. So the other
/// threads (the main one, a GL driver's) share the existing arenas too; they allocate
/// little while the game runs. Set once, the first time.
/// Call before the first stream; any thread, any number of times.
void shareMemoryArenas();

/// Notes the libraries loaded now, before the first stream, so that keepLoaded can
/// tell what the stream brought. Only the first call counts; any thread.
void noteLoadedLibraries();

/// Keeps the libraries loaded since noteLoadedLibraries (the sound libraries a stream
/// brought) loaded for the rest of the process; not the GL driver or anything else the
/// program had already. A stream through one of ALSA's plugins loads a sound server's
/// client (PipeWire's: a few dozen libraries), and closing it unloads them all again;
/// without this, each cheap look while that server is away loads them anew, about ten
/// milliseconds of CPU each time. Only the first call pins anything (the first stream
/// that ran); later ones return at once.
/// Call once a stream runs; any thread except the audio callback's.
void keepLoaded();

} // namespace SoundLibraries
