// The primary screen on Windows: the system metrics of the primary display.
#include "app/ScreenSize.h"

#include <windows.h>

std::optional<ScreenSize> ScreenSize::find() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return ScreenSize{width, height};
}
