// The sound libraries' loaded code kept for the whole process, on a library of the
// test's own.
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

} // namespace

TEST(SoundLibraries, KeepLoadedOutlivesTheLastClose) {
    const char* path = TINDLEBAY_LOADABLE_PROBE;
    // Without it, closing unloads: what a closed ALSA plugin does to its server's client.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    dlclose(handle);
    ASSERT_FALSE(loaded(path));

    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    SoundLibraries::keepLoaded();
    SoundLibraries::keepLoaded(); // as every revival does
    dlclose(handle);
    EXPECT_TRUE(loaded(path));
}
