// Click to sound: how long after a click on an item button the player hears its cue. The game runs
// on the X display in DISPLAY and plays to the sound server in PULSE_SERVER (PulseAudio, or
// PipeWire's pulse server), whose null sink
// this program records from its monitor (scripts/bench starts both). A series of clicks on an idle
// machine, then one with every core kept busy by a loop of its own.
//
// A click: its button pressed, then released by XTEST, which is when Qt clicks it. Its delay: from
// the release to the moment the sink plays the first sample of the cue. Both are placed on the
// recording's own time line: the sink's clock, as the server reports it for the monitor (the sample
// the sink plays at the moment of the release), and the cue's first sample, found where the
// recording turns audible after the click and traced back to the start of the wave file it
// matches. A cue is heard in full when the recording holds the whole of its wave file, without a
// drop-out, at its own loudness throughout (HeardInFull). Every click picks another button, so none ever lands on an emptied one; almost all
// are wrong picks, and the odd right one chimes instead.
//
// Usage: tessary_sound_bench [CLICKS [GAME]]; by default 20 clicks in each series on the tessary
// beside this program, recorded from tessary_null.monitor.
#include <pulse/pulseaudio.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/window_bench.h"
#include "core/game_types.h"
#include "frontend/sound_cues.h"

namespace {

using namespace tessary;
using namespace tessary::bench;

constexpr int kRate = 44100;
// A sample louder than this is heard; the null sink's silence is exactly 0.
constexpr int kAudible = 200;
constexpr const char* kMonitor = "tessary_null.monitor";

// The samples of a 16-bit mono wave file.
std::vector<std::int16_t> WaveSamples(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    std::size_t chunk = 12;
    while (chunk + 8 <= bytes.size() && bytes.compare(chunk, 4, "data") != 0) {
        chunk += 8 + word(chunk + 4);
    }
    if (bytes.size() < 44 || bytes.compare(22, 2, std::string("\1\0", 2)) != 0 || chunk + 8 > bytes.size()) {
        throw std::runtime_error(file.string() + " is not a 16-bit mono wave file");
    }
    std::vector<std::int16_t> samples(std::min<std::size_t>(word(chunk + 4), bytes.size() - chunk - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + chunk + 8, samples.size() * 2);
    return samples;
}

// Where the samples first turn audible; their end if they never do.
std::size_t FirstAudible(const std::vector<std::int16_t>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kAudible) {
            return i;
        }
    }
    return samples.size();
}

// Everything the null sink plays, as 16-bit samples at kRate, kept in memory as it comes: its left
// channel, where a mono cue plays as it is on both servers (PipeWire mixes two channels down to
// one louder than either).
class SinkRecorder {
public:
    SinkRecorder()
    {
        loop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tessary_sound_bench");
        pa_context_set_state_callback(context_, &SinkRecorder::Signal, loop_);
        pa_threaded_mainloop_lock(loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0) {
            Fail("cannot reach the sound server");
        }
        while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
                Fail("cannot reach the sound server");
            }
            pa_threaded_mainloop_wait(loop_);
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
        stream_ = pa_stream_new(context_, "click to sound", &spec, nullptr);
        pa_stream_set_state_callback(stream_, &SinkRecorder::StreamSignal, loop_);
        pa_stream_set_read_callback(stream_, &SinkRecorder::Read, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
        // The time is interpolated between the server's reports, and never jumps back.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_record(stream_, kMonitor, &buffer, flags) < 0) {
            Fail(std::string("cannot record ") + kMonitor);
        }
        while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
                Fail(std::string("cannot record ") + kMonitor);
            }
            pa_threaded_mainloop_wait(loop_);
        }
        pa_threaded_mainloop_unlock(loop_);
    }
    ~SinkRecorder()
    {
        pa_threaded_mainloop_stop(loop_);
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
    }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Where in the recording lies the sample the sink plays at this moment, in samples.
    double PlayingNow()
    {
        pa_threaded_mainloop_lock(loop_);
        pa_usec_t time = 0;
        while (pa_stream_get_time(stream_, &time) < 0) {
            pa_threaded_mainloop_wait(loop_);  // no report from the server yet
        }
        pa_threaded_mainloop_unlock(loop_);
        return double(time) * kRate / 1e6;
    }

    // Waits until the recording keeps up with the sink's clock, as it does once the sink plays.
    void AwaitRecording()
    {
        const auto deadline = Clock::now() + kTimeout;
        while (std::abs(double(Size()) - PlayingNow()) > 0.05 * kRate) {
            if (Clock::now() > deadline) {
                throw std::runtime_error(std::string("nothing was recorded from ") + kMonitor);
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // Waits until the sink has played nothing audible for a while, so that the next sound starts
    // from silence however late the last one came.
    void AwaitSilence()
    {
        constexpr std::size_t kQuiet = kRate / 10;
        const auto deadline = Clock::now() + kTimeout;
        for (;;) {
            const std::size_t size = Size();
            if (size >= kQuiet) {
                const auto last = Samples(size - kQuiet);
                if (FirstAudible(last) == last.size()) {
                    return;
                }
            }
            if (Clock::now() > deadline) {
                throw std::runtime_error("the sink did not fall silent");
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    std::size_t Size()
    {
        const std::lock_guard lock(mutex_);
        return samples_.size();
    }

    // The recording from the given sample on.
    std::vector<std::int16_t> Samples(std::size_t from)
    {
        const std::lock_guard lock(mutex_);
        return {samples_.begin() + static_cast<std::ptrdiff_t>(std::min(from, samples_.size())), samples_.end()};
    }

private:
    [[noreturn]] void Fail(const std::string& what)
    {
        const std::string why = pa_strerror(pa_context_errno(context_));
        pa_threaded_mainloop_unlock(loop_);
        throw std::runtime_error(what + ": " + why);
    }

    static void Signal(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
    static void StreamSignal(pa_stream*, void* loop) { Signal(nullptr, loop); }

    static void Read(pa_stream* stream, std::size_t, void* self)
    {
        auto& recorder = *static_cast<SinkRecorder*>(self);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            const std::lock_guard lock(recorder.mutex_);
            const std::size_t at = recorder.samples_.size();
            recorder.samples_.resize(at + bytes / 4);  // a hole in the recording stays silent
            if (data != nullptr) {
                const auto* frames = static_cast<const std::int16_t*>(data);
                for (std::size_t i = 0; i < bytes / 4; ++i) {
                    recorder.samples_[at + i] = frames[2 * i];
                }
            }
            pa_stream_drop(stream);
        }
        pa_threaded_mainloop_signal(recorder.loop_, 0);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
};

struct Cue {
    std::vector<std::int16_t> samples;
    std::size_t firstAudible;
};

struct Heard {
    double delayMs = 0;
    bool inFull = false;
};

// Whether the recording from start holds the whole cue: no drop-out (a millisecond or more of exact
// silence where the cue sounds), and the same loudness, 10 ms by 10 ms, within 5%. Sample by sample
// the two differ where the server resamples, as PipeWire's does to its own rate and back.
bool HeardInFull(const std::vector<std::int16_t>& recording, std::size_t start, const std::vector<std::int16_t>& cue)
{
    constexpr std::size_t kDropOut = kRate / 1000;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < cue.size(); ++i) {
        zeros = recording[start + i] == 0 && cue[i] != 0 ? zeros + 1 : 0;
        if (zeros >= kDropOut) {
            return false;
        }
    }
    constexpr std::size_t kWindow = kRate / 100;
    double apart = 0;
    double total = 0;
    for (std::size_t at = 0; at + kWindow <= cue.size(); at += kWindow) {
        double heard = 0;
        double expected = 0;
        for (std::size_t i = at; i < at + kWindow; ++i) {
            heard += double(recording[start + i]) * recording[start + i];
            expected += double(cue[i]) * cue[i];
        }
        apart += std::abs(std::sqrt(heard / kWindow) - std::sqrt(expected / kWindow));
        total += std::sqrt(expected / kWindow);
    }
    return total > 0 && apart / total < 0.05;
}

// The cue heard after the click at the given place in the recording: which of the cues the
// recording matches from its first audible sample on, when its first sample was played, and
// whether all of it was heard.
std::optional<Heard> HeardAfter(SinkRecorder& recorder, double click, const std::array<Cue, 3>& cues)
{
    std::size_t longest = 0;
    for (const Cue& cue : cues) {
        longest = std::max(longest, cue.samples.size());
    }
    // From a little before the click: a sound that came early shows up as a delay below zero.
    const auto from = static_cast<std::size_t>(std::max(0.0, click - 0.05 * kRate));
    const auto deadline = Clock::now() + 5s;
    std::vector<std::int16_t> samples;
    std::size_t onset = 0;
    do {
        std::this_thread::sleep_for(50ms);
        samples = recorder.Samples(from);
        onset = FirstAudible(samples);
    } while ((onset == samples.size() || samples.size() < onset + longest) && Clock::now() < deadline);
    if (onset == samples.size()) {
        return std::nullopt;
    }

    std::optional<Heard> best;
    double bestError = 0;
    for (const Cue& cue : cues) {
        if (onset < cue.firstAudible || samples.size() < onset - cue.firstAudible + cue.samples.size()) {
            continue;
        }
        const std::size_t start = onset - cue.firstAudible;
        double error = 0;
        double power = 0;
        for (std::size_t i = 0; i < cue.samples.size(); ++i) {
            const double expected = cue.samples[i];
            error += (samples[start + i] - expected) * (samples[start + i] - expected);
            power += expected * expected;
        }
        error = std::sqrt(error / power);
        if (!best || error < bestError) {
            bestError = error;
            best = Heard{(double(from + start) - click) * 1000.0 / kRate, HeardInFull(samples, start, cue.samples)};
        }
    }
    return best;
}

struct Series {
    std::vector<double> delaysMs;
    int inFull = 0;
    int clicks = 0;
};

Series Click(XSession& display, SinkRecorder& recorder, Point window, int firstButton, int clicks,
             const std::array<Cue, 3>& cues)
{
    std::mt19937 random(static_cast<unsigned>(firstButton));
    std::uniform_int_distribution<int> jitterMs(0, 40);
    Series series;
    for (int button = firstButton; button < firstButton + clicks; ++button) {
        recorder.AwaitSilence();
        display.Press(Offset(window, Centre(layout::Command1(static_cast<Index>(button)))));
        // A pause of its own before each release, so that the clicks fall anywhere in the device's
        // cycle of buffers.
        std::this_thread::sleep_for(100ms + std::chrono::milliseconds(jitterMs(random)));
        display.Release();
        const double click = recorder.PlayingNow();
        ++series.clicks;
        if (const auto heard = HeardAfter(recorder, click, cues)) {
            series.delaysMs.push_back(heard->delayMs);
            series.inFull += heard->inFull ? 1 : 0;
        }
    }
    return series;
}

// Keeps every core busy with a loop of its own for as long as it lives.
class BusyCores {
public:
    BusyCores()
    {
        for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency()); ++core) {
            const pid_t child = fork();
            if (child == 0) {
                volatile unsigned long spins = 0;
                for (;;) {
                    spins = spins + 1;
                }
            }
            if (child > 0) {
                children_.push_back(child);
            }
        }
    }
    ~BusyCores()
    {
        for (const pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    std::size_t Count() const { return children_.size(); }

private:
    std::vector<pid_t> children_;
};

void Print(const char* what, const Series& series)
{
    if (series.delaysMs.empty()) {
        std::printf("  %-22s  no cue was heard\n", what);
        return;
    }
    std::printf("  %-22s %9.1f %9.1f   %2d of %d\n", what, Median(series.delaysMs),
                *std::max_element(series.delaysMs.begin(), series.delaysMs.end()), series.inFull, series.clicks);
}

}  // namespace

int main(int argc, char* argv[])
{
    try {
        const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
        const int clicks = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, ItemCount / 2) : 20;
        const std::filesystem::path game = argc > 2 ? argv[2] : here / "tessary";

        std::array<Cue, 3> cues;
        for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
            auto& [samples, firstAudible] = cues[static_cast<std::size_t>(cue)];
            samples = WaveSamples(game.parent_path() / CueFileName(cue));
            firstAudible = FirstAudible(samples);
        }

        SinkRecorder recorder;
        XSession display;
        display.Drain();
        const pid_t child = StartQuietly(game);
        Series idle;
        Series busy;
        std::size_t cores = 0;
        try {
            const Point window = display.AwaitPaintedWindow(Clock::now() + kTimeout);
            std::this_thread::sleep_for(1s);  // the sound module is loaded once the board is painted
            recorder.AwaitRecording();
            idle = Click(display, recorder, window, 1, clicks, cues);
            const BusyCores loops;
            cores = loops.Count();
            busy = Click(display, recorder, window, 1 + clicks, clicks, cues);
        } catch (...) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            throw;
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);

        std::printf("Click on an item button to its cue heard (ms)   median       max   heard in full\n");
        Print("cores idle", idle);
        Print((std::to_string(cores) + " cores busy").c_str(), busy);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessary_sound_bench: %s\n", error.what());
        return 1;
    }
}
