// The browser's "screen" is the page: the game fills the window it is shown in.
#include <emscripten.h>

#include "app/ScreenSize.h"

std::optional<ScreenSize> ScreenSize::find() {
    const int width = EM_ASM_INT({ return Math.floor(window.innerWidth || 0); });
    const int height = EM_ASM_INT({ return Math.floor(window.innerHeight || 0); });
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return ScreenSize{width, height};
}
