#pragma once
// A host's own X11 window for a plug-in's editor to live in, for the host tests that embed one.
// Needs a display (the suite runs under xvfb-run); without one, `display` is null.

#include <X11/Xlib.h>

#include <utility>

namespace hostx11
{

/** A host's part in X11, done before any connection opens: thread support for Xlib, and an
    error handler that lets the process go on (a plug-in leaves both to its host). True once. */
inline bool prepareX11()
{
    static const bool ready = [] {
        XInitThreads();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        return true;
    }();
    return ready;
}

// Before main, as a host does it: before any connection (the plug-in's included) opens.
inline const bool preparedAtStart = prepareX11();

struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;

    HostWindow (int width = 900, int height = 700)
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    /** The plug-in's windows inside ours, and how many of them are mapped. */
    std::pair<int, int> children() const
    {
        XSync (display, False);
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
            return { 0, 0 };
        int mapped = 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, list[i], &attributes) != 0 && attributes.map_state != IsUnmapped)
                ++mapped;
        }
        if (list != nullptr)
            XFree (list);
        return { (int) count, mapped };
    }
};

} // namespace hostx11
