// The primary screen on an X display (Linux).
#include "app/ScreenSize.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// The size of the CRTC driving an output, or nothing when it drives none.
std::optional<ScreenArea> outputArea(Display* display, XRRScreenResources* resources, RROutput output) {
    // Xlib allocates this record, so the paths below that obtained it run on to the matching free
    // call.
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    if (!info)
        return std::nullopt;
    std::optional<ScreenArea> area;
    // A connected output that is switched off has no CRTC, hence no size, and is left out of the
    // candidates.
    if (info->connection == RR_Connected && info->crtc) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
            // The primary flag stays false here because this function does not know the primary
            // output; gather sets it afterwards.
            area = ScreenArea{static_cast<int>(crtc->width), static_cast<int>(crtc->height), false};
            XRRFreeCrtcInfo(crtc);
        }
    }
    XRRFreeOutputInfo(info);
    return area;
}

ScreenCandidates gather(Display* display) {
    ScreenCandidates candidates;
    const int screen = DefaultScreen(display);
    // Filled in before the RandR queries, so the early return below still leaves choose a size to
    // fall back on.
    candidates.screen = {DisplayWidth(display, screen), DisplayHeight(display, screen)};

    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor))
        return candidates;
    const Window root = RootWindow(display, screen);

    // Asking an older server for monitors would be a protocol error.
    if (major > 1 || (major == 1 && minor >= 5)) {
        int count = 0;
        // True asks for active monitors only.
        if (XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count)) {
            for (int i = 0; i < count; ++i)
                candidates.monitors.push_back({monitors[i].width, monitors[i].height, monitors[i].primary != 0});
            XRRFreeMonitors(monitors);
        }
    }

    // The Current variant returns what the server already knows and does not make it probe the
    // hardware again.
    if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
        // This is None when no primary is set; it then matches no listed output and choose falls
        // to its second pass.
        const RROutput primaryOutput = XRRGetOutputPrimary(display, root);
        for (int i = 0; i < resources->noutput; ++i) {
            if (auto area = outputArea(display, resources, resources->outputs[i])) {
                area->primary = resources->outputs[i] == primaryOutput;
                candidates.outputs.push_back(*area);
            }
        }
        XRRFreeScreenResources(resources);
    }
    return candidates;
}

} // namespace

std::optional<ScreenSize> ScreenSize::find() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    // The size is held by value, so it stays valid after the connection is closed.
    const ScreenSize size = gather(display).choose();
    XCloseDisplay(display);
    return size;
}
