#include "app/ScreenSize.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// The size of the CRTC driving an output, or false when it drives none.
bool outputSize(Display* display, XRRScreenResources* resources, RROutput output, ScreenSize& size) {
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    if (!info)
        return false;
    bool found = false;
    if (info->connection == RR_Connected && info->crtc) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
            if (crtc->width > 0 && crtc->height > 0) {
                size = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
                found = true;
            }
            XRRFreeCrtcInfo(crtc);
        }
    }
    XRRFreeOutputInfo(info);
    return found;
}

} // namespace

ScreenSize ScreenSize::primary() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {1280, 720};
    const int screen = DefaultScreen(display);
    ScreenSize size = {DisplayWidth(display, screen), DisplayHeight(display, screen)};

    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        const Window root = RootWindow(display, screen);
        if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
            bool found = false;
            const RROutput primaryOutput = XRRGetOutputPrimary(display, root);
            if (primaryOutput)
                found = outputSize(display, resources, primaryOutput, size);
            // No primary set: the first connected, active output stands in for it.
            for (int i = 0; !found && i < resources->noutput; ++i)
                found = outputSize(display, resources, resources->outputs[i], size);
            XRRFreeScreenResources(resources);
        }
    }
    XCloseDisplay(display);
    return size;
}
