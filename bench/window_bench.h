// What the benchmarks of the running program share: the X display they drive, which must offer the
// DAMAGE and XTEST extensions (programs started on it, their windows seen as they are shown and
// painted, clicks made on them as a pointer would), and the median of their figures.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frontend/window_layout.h"

namespace tessary::bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Point {
    int x;
    int y;
};

inline Point Centre(layout::Rect twips)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    return {pixels.left + pixels.width / 2, pixels.top + pixels.height / 2};
}

inline Point Offset(Point origin, Point inWindow) { return {origin.x + inWindow.x, origin.y + inWindow.y}; }

// A point of the record box away from its text: painted in the box's own colour in both windows.
inline const Point kRecordPoint = {layout::ToPixels(layout::kText1).left + 200,
                                   layout::ToPixels(layout::kText1).top + 80};
inline constexpr auto kTimeout = 30s;

inline double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Starts the program with its output thrown away: the toolkit's and the sound library's chatter
// would bury the figures.
inline pid_t StartQuietly(const std::filesystem::path& program)
{
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    return child;
}

class XSession {
public:
    XSession()
    {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open the X display; is DISPLAY set?");
        }
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error) ||
            !XTestQueryExtension(display_, &error, &error, &major, &minor)) {
            throw std::runtime_error("the X server lacks DAMAGE or XTEST");
        }
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        // Damage on the root window reports drawing into every window on the screen.
        damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
        XSync(display_, False);
    }
    ~XSession() { XCloseDisplay(display_); }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Drops every event so far.
    void Drain()
    {
        XSync(display_, False);
        XDamageSubtract(display_, damage_, None, None);
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // The next event, or nothing after the deadline.
    std::optional<XEvent> Next(Clock::time_point deadline)
    {
        while (XPending(display_) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms) {
                return std::nullopt;
            }
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left.count()));
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (IsDamage(event)) {
            XDamageSubtract(display_, damage_, None, None);
        }
        return event;
    }

    bool IsDamage(const XEvent& event) const { return event.type == damageEvent_ + XDamageNotify; }

    // The window that gets mapped next on the screen, and where it lies.
    Point AwaitMappedWindow(Clock::time_point deadline)
    {
        while (auto event = Next(deadline)) {
            if (event->type == MapNotify && event->xmap.event == root_) {
                XWindowAttributes attributes;
                XGetWindowAttributes(display_, event->xmap.window, &attributes);
                return {attributes.x, attributes.y};
            }
        }
        throw std::runtime_error("no window was shown in time");
    }

    unsigned long Pixel(Point at)
    {
        XImage* image = XGetImage(display_, root_, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    // Waits until the window mapped next shows the record box's colour, and returns where it lies.
    Point AwaitPaintedWindow(Clock::time_point deadline)
    {
        const Point origin = AwaitMappedWindow(deadline);
        const layout::Rgb colour = layout::kText1Background;
        AwaitPixel(Offset(origin, kRecordPoint), (colour.red << 16) | (colour.green << 8) | colour.blue, deadline);
        return origin;
    }

    // Waits for drawing that leaves the given colour at the given point.
    void AwaitPixel(Point at, unsigned long colour, Clock::time_point deadline)
    {
        while (Pixel(at) != colour) {
            std::optional<XEvent> event;
            do {
                event = Next(deadline);
            } while (event && !IsDamage(*event));
            if (!event) {
                throw std::runtime_error("the window was not painted in time");
            }
        }
    }

    // Moves the pointer to the given point and presses its button there.
    void Press(Point at)
    {
        XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
    }

    // Releases the button, which clicks what it was pressed on, and returns when it was sent.
    Clock::time_point Release()
    {
        const auto released = Clock::now();
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        return released;
    }

    // The time from the release of a click at the given point to the first drawing after it.
    double ClickToRepaint(Point at)
    {
        Press(at);
        std::this_thread::sleep_for(200ms);  // the pressed button is drawn
        Drain();
        const auto released = Release();
        while (auto event = Next(released + kTimeout)) {
            if (IsDamage(*event)) {
                return Milliseconds(Clock::now() - released);
            }
        }
        throw std::runtime_error("the window was not repainted after a click");
    }

private:
    ::Display* display_ = nullptr;
    Window root_ = 0;
    Damage damage_ = 0;
    int damageEvent_ = 0;
};

}  // namespace tessary::bench
