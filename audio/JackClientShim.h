#pragma once

/// Lets PortAudio's JACK host API let go of a server that has died.
///
/// Two faults of that host API (PortAudio 19.6, as Debian ships it) would keep the
/// game from ever playing through JACK again after its server died:
/// - Stopping or aborting a stream waits for a signal from JACK's threads. The only
///   one that comes after the server died is the shutdown notice, and it usually
///   comes before anyone waits, so the wait lasts ten minutes. Quitting, closing the
///   stream and terminating PortAudio (which a new server needs, since PortAudio
///   lists JACK only if a server ran when it was initialised) all go through it.
/// - Unregistering ports, deactivating and closing a client of the dead server fail,
///   and the library, built with assertions, ends the process on those failures.
///
/// This file defines jack_on_shutdown, jack_port_unregister, jack_deactivate and
/// jack_client_close for the whole program. The dynamic linker binds PortAudio's calls
/// to these, and each one forwards to the JACK library's own function (found with
/// dlsym(RTLD_NEXT)). jack_on_shutdown also remembers the shutdown handler that
/// PortAudio registers, so wakeClients() can deliver the notice again. The other three
/// report success: a client of a dead server has nothing left to release. In a program
/// that has no JACK library (the unit tests), nothing is forwarded.
namespace JackClientShim {

/// Calls every remembered shutdown handler again. This wakes a stop or an abort that
/// waits on a client whose server is gone. Only for a PortAudio session that is being
/// torn down: the handler marks the client's server as gone and its streams inactive.
/// Must not overlap Pa_Terminate: the handlers belong to the session it ends.
/// Any thread.
void wakeClients();

} // namespace JackClientShim
