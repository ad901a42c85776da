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
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/window_bench.h"

namespace {

using namespace tessary;
using namespace tessary::bench;

const Point kResetPoint = Centre(layout::kCommand2);
const Point kItemPoint = Centre(layout::Command1(1));

struct Sample {
    double startMs;
    double peakMiB;
    double resetClickMs;
    double itemClickMs;
};

Sample Measure(XSession& display, const std::filesystem::path& program)
{
    display.Drain();
    const auto start = Clock::now();
    const pid_t child = StartQuietly(program);
    Sample sample{};
    try {
        const Point origin = display.AwaitPaintedWindow(start + kTimeout);
        sample.startMs = Milliseconds(Clock::now() - start);

        std::this_thread::sleep_for(300ms);
        sample.itemClickMs = display.ClickToRepaint(Offset(origin, kItemPoint));
        std::this_thread::sleep_for(200ms);
        sample.resetClickMs = display.ClickToRepaint(Offset(origin, kResetPoint));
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
