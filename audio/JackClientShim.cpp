/*
 * Wraps four JACK client calls around the library's own functions and keeps a list of shutdown
 * handlers. jack_on_shutdown adds an entry, jack_client_close drops that client's entries, and
 * wakeClients calls the handlers still listed. Each access to the list holds registryMutex, but no
 * forwarded call or handler runs under it.
 */
#include "audio/JackClientShim.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// JACK's client and port handles are opaque here: the JACK headers are not a build
// dependency.
using Client = void;
using Port = void;
using ShutdownHandler = void (*)(void* argument);

struct Registration {
    Client* client;
    ShutdownHandler handler;
    void* argument;
};

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Registration>& registry() {
    static std::vector<Registration> registrations;
    return registrations;
}

template <typename Function>
Function next(const char* name) {
    // Null when no library further along the search order defines the name; callers then skip
    // forwarding.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void jack_on_shutdown(Client* client, ShutdownHandler handler, void* argument) {
    {
        std::lock_guard lock(registryMutex());
        registry().push_back({client, handler, argument});
    }
    if (auto real = next<void (*)(Client*, ShutdownHandler, void*)>("jack_on_shutdown"))
        real(client, handler, argument);
}

int jack_port_unregister(Client* client, Port* port) {
    if (auto real = next<int (*)(Client*, Port*)>("jack_port_unregister"))
        real(client, port);
    return 0;
}

int jack_deactivate(Client* client) {
    if (auto real = next<int (*)(Client*)>("jack_deactivate"))
        real(client);
    return 0;
}

int jack_client_close(Client* client) {
    {
        std::lock_guard lock(registryMutex());
        // Dropped before the real close, so a wakeClients that starts afterwards cannot call the
        // handler of a closed client.
        std::erase_if(registry(), [client](const Registration& entry) { return entry.client == client; });
    }
    if (auto real = next<int (*)(Client*)>("jack_client_close"))
        real(client);
    return 0;
}

} // extern "C"

void JackClientShim::wakeClients() {
    std::vector<Registration> clients;
    {
        std::lock_guard lock(registryMutex());
        // Handlers run from a copy with the lock released: one that registered or closed a client
        // would otherwise lock the same mutex twice.
        clients = registry();
    }
    for (const Registration& entry : clients)
        entry.handler(entry.argument);
}
