/*
 * Returns a view of the static array of listed names; nothing is copied.
 */
#include "audio/HostApiNames.h"

std::span<const HostApiName> hostApiNames() { return listedHostApiNames; }
