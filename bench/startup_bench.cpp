// Start-up and click-to-repaint times of the game's window, side by side with a bare Qt window of
// the same controls (bare_window.cpp): the floor that Qt itself sets. Runs on the X display in
// DISPLAY (scripts/bench starts an Xvfb), which must offer the DAMAGE and XTEST extensions.
//
// Start-up: from just before the program is started to the moment its window shows the record
// box's colour, found by checking a pixel of it on every damage the X server reports. Peak memory:
// the program's peak resident size, once it has been clicked and closed. A click: from the button's
// release to the first damage after it, which Qt sends once the handler has run and the window has
// been painted anew.
//
// Usage: tessary_startup_bench [RUNS [GAME [BARE]]]; by default 10 runs of the tessary and
// tessary_bare_window beside this program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frontend/window_layout.h"

namespace {

using namespace tessary;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Point {
    int x;
    int y;
};

Point Centre(layout::Rect twips)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    return {pixels.left + pixels.width / 2, pixels.top + pixels.height / 2};
}

// A point of the record box away from its text: painted in the box's own colour in both windows.
const Point kRecordPoint = {layout::ToPixels(layout::kText1).left + 200, layout::ToPixels(layout::kText1).top + 80};
const Point kResetPoint = Centre(layout::kCommand2);
const Point kItemPoint = Centre(layout::Command1(1));
constexpr auto kTimeout = 30s;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

struct Sample {
    double startMs;
    double peakMiB;
    double resetClickMs;
    double itemClickMs;
};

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

    // The time from the release of a click at the given point to the first drawing after it.
    double ClickToRepaint(Point at)
    {
        XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(200ms);  // the pressed button is drawn
        Drain();
        const auto released = Clock::now();
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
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

Sample Measure(XSession& display, const std::filesystem::path& program)
{
    display.Drain();
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The toolkit's and the sound library's chatter would bury the figures.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    Sample sample{};
    try {
        const Point origin = display.AwaitMappedWindow(start + kTimeout);
        const Point record{origin.x + kRecordPoint.x, origin.y + kRecordPoint.y};
        const layout::Rgb colour = layout::kText1Background;
        display.AwaitPixel(record, (colour.red << 16) | (colour.green << 8) | colour.blue, start + kTimeout);
        sample.startMs = Milliseconds(Clock::now() - start);

        std::this_thread::sleep_for(300ms);
        sample.itemClickMs = display.ClickToRepaint({origin.x + kItemPoint.x, origin.y + kItemPoint.y});
        std::this_thread::sleep_for(200ms);
        sample.resetClickMs = display.ClickToRepaint({origin.x + kResetPoint.x, origin.y + kResetPoint.y});
    } catch (...) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        throw;
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Summary {
    double startMs;
    double peakMiB;
    double resetClickMs;
    double itemClickMs;
};

Summary Summarise(const std::vector<Sample>& samples)
{
    const auto median = [&](double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples) {
            values.push_back(sample.*field);
        }
        return Median(values);
    };
    return {median(&Sample::startMs), median(&Sample::peakMiB), median(&Sample::resetClickMs),
            median(&Sample::itemClickMs)};
}

}  // namespace

int main(int argc, char* argv[])
{
    try {
        const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
        const std::filesystem::path game = argc > 2 ? argv[2] : here / "tessary";
        const std::filesystem::path bare = argc > 3 ? argv[3] : here / "tessary_bare_window";
        // A sound device that plays into nothing: the game opens it and decodes its wave files as
        // on a desktop, where it would find a real one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);

        XSession display;
        // The first start of each fills the system's font and shader caches; it is not counted.
        Measure(display, game);
        Measure(display, bare);
        std::vector<Sample> gameSamples;
        std::vector<Sample> bareSamples;
        for (int run = 0; run < runs; ++run) {
            gameSamples.push_back(Measure(display, game));
            bareSamples.push_back(Measure(display, bare));
        }
        const Summary g = Summarise(gameSamples);
        const Summary b = Summarise(bareSamples);

        std::printf("Start-up under Xvfb, median of %d runs        tessary   bare Qt window   ratio\n", runs);
        std::printf("  start to window painted (ms)          %10.1f %16.1f %7.2f\n", g.startMs, b.startMs,
                    g.startMs / b.startMs);
        std::printf("  peak memory (MiB)                     %10.1f %16.1f %7.2f\n", g.peakMiB, b.peakMiB,
                    g.peakMiB / b.peakMiB);
        std::printf("  click on an item button to repaint (ms) %8.2f %16.2f\n", g.itemClickMs, b.itemClickMs);
        std::printf("  click on Reset Game to repaint (ms)   %10.2f %16.2f\n", g.resetClickMs, b.resetClickMs);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessary_startup_bench: %s\n", error.what());
        return 1;
    }
}
