/* A thin GL driver for tests: the GL entry points named in TINDLEBAY_HIDE_GL
 * (separated by commas) resolve to null through glXGetProcAddressARB, the call
 * GLEW makes for each one; every other name goes on to the real driver.
 * Linked into a test program, its definition comes before the driver's (an
 * executable's symbols come first); built as a library, it is preloaded into the
 * real game with LD_PRELOAD. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef void (*GlProc)(void);
typedef GlProc (*Lookup)(const unsigned char*);

static int hidden(const char* name) {
    const char* list = getenv("TINDLEBAY_HIDE_GL");
    const size_t length = strlen(name);
    while (list && *list) {
        const char* end = strchr(list, ',');
        const size_t item = end ? (size_t)(end - list) : strlen(list);
        if (item == length && strncmp(list, name, length) == 0)
            return 1;
        list = end ? end + 1 : NULL;
    }
    return 0;
}

GlProc glXGetProcAddressARB(const unsigned char* name) {
    static Lookup real = NULL;
    if (hidden((const char*)name))
        return NULL;
    if (!real)
        real = (Lookup)dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    return real ? real(name) : NULL;
}
