#pragma once

/// The sound libraries under PortAudio print their own errors and notes on standard
/// error: ALSA about every device it probes (dozens of lines at each start on a machine
/// without a sound card), JACK about every server it cannot reach. The device probes
/// at each start and at each retry while its sound server is away, so that would be
/// a steady stream on a terminal or in the desktop's journal. The game says what went
/// wrong with the sound in its own one-line messages instead.
namespace SoundLibraryLog {

/// Sends the sound libraries' own messages nowhere, for the rest of the process. Call
/// before PortAudio is initialised; any thread, any number of times. Does nothing where
/// those libraries are not used.
void silence();

} // namespace SoundLibraryLog
