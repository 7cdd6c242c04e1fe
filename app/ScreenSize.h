#pragma once

#include <optional>
#include <vector>

/// Size of the primary screen in pixels, used for the default window size.
struct ScreenSize {
    int width;
    int height;

    /// The size used for a run without a display.
    static constexpr int noDisplayWidth = 1280;
    static constexpr int noDisplayHeight = 720;

    /// The primary monitor of the X display (see ScreenCandidates::choose); empty when no
    /// display can be opened. On a two-monitor desktop this is one monitor, not
    /// both together. Main thread only (opens its own display connection). In a
    /// browser: the page's window (its inner size in CSS pixels).
    static std::optional<ScreenSize> find();

    /// find(), or 1280 x 720 when there is no display.
    static ScreenSize primary();
};

/// A monitor or an output as the X server reports it.
struct ScreenArea {
    int width = 0;
    int height = 0;
    bool primary = false;
};

/// What the X server tells about its monitors, gathered so that the choice can be
/// made (and tested) without a server.
struct ScreenCandidates {
    /// RandR 1.5 monitors (XRRGetMonitors); empty on older servers.
    std::vector<ScreenArea> monitors;
    /// Connected outputs driven by a CRTC (the CRTC's size), with the primary output's flag.
    std::vector<ScreenArea> outputs;
    /// The whole X screen (all monitors together).
    ScreenSize screen{0, 0};

    /// The primary monitor; else the primary output's CRTC (servers older than
    /// RandR 1.5); else the first monitor, then the first output, with a size;
    /// else the X screen. Monitors come first because a tiled display is two
    /// outputs but one monitor, and `xrandr --setmonitor` monitors have no output.
    ScreenSize choose() const;
};
