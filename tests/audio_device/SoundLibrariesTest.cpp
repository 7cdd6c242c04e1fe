// The sound libraries' loaded code kept for the whole process, on libraries of the
// test's own: only what the first stream brought, and only once.
#include "audio/SoundLibraries.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

bool loaded(const char* path) {
    void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

void* open(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

} // namespace

TEST(SoundLibraries, KeepLoadedKeepsOnlyWhatTheFirstStreamBrought) {
    // Without it, closing unloads: what a closed ALSA plugin does to its server's client.
    dlclose(open(TINDLEBAY_PROBE_SOUND));
    ASSERT_FALSE(loaded(TINDLEBAY_PROBE_SOUND));

    // Loaded before the sound (as the GL driver is), by the first stream (a server's
    // client), and after it (by a later stream, or anything else).
    void* earlier = open(TINDLEBAY_PROBE_EARLIER);
    SoundLibraries::noteLoadedLibraries();
    void* sound = open(TINDLEBAY_PROBE_SOUND);
    SoundLibraries::keepLoaded();
    void* later = open(TINDLEBAY_PROBE_LATER);
    SoundLibraries::noteLoadedLibraries(); // as every start does
    SoundLibraries::keepLoaded();          // as every revival does
    for (void* handle : {earlier, sound, later})
        dlclose(handle);

    EXPECT_TRUE(loaded(TINDLEBAY_PROBE_SOUND));
    EXPECT_FALSE(loaded(TINDLEBAY_PROBE_EARLIER)) << "loaded before the sound: not the sound's";
    EXPECT_FALSE(loaded(TINDLEBAY_PROBE_LATER)) << "only the first stream's are kept";
}
