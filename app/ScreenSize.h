#pragma once

/// Size of the primary screen in pixels, used for the default window size.
struct ScreenSize {
    int width;
    int height;

    /// The primary monitor of the X display (XRandR), else the X screen's size;
    /// 1280 x 720 when no display can be opened. On a two-monitor desktop this is
    /// one monitor, not both together.
    static ScreenSize primary();
};
