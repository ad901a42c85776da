// End to end: the built game on a virtual X display, or native on Wayland under a weston of its
// own, clicked with xdotool at real screen coordinates, its screen read back from a screenshot, and
// its sound recorded from the monitor of a null sink, on PulseAudio and on PipeWire's pulse server.
// The display, the compositor and the sound server belong to the test and end with it.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "frontend/sound_cues.h"
#include "frontend/sound_cues_pulse.h"
#include "frontend/window_layout_qt.h"
#include "tests/core/fakes.h"
#include "tests/frontend/scoped_environment.h"
#include "tests/frontend/wave_file.h"

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::FileBytes;
using testing::ReadAll;
using testing::ReadWave;
using testing::TempDir;
using testing::Wave;

constexpr int kRecordRate = 44100;
// A cue counts as sounding while it is above this level; the null sink's silence is exactly 0.
constexpr int kAudible = 200;

bool PollUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

QSize ClientSize()
{
    const auto client = layout::ToPixels(layout::kClient);
    return {client.width, client.height};
}

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

struct Finished {
    int status = -1;  // -1: did not start, crashed or timed out
    QByteArray output;
};

Finished Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

void Stop(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

enum class Server { PulseAudio, PipeWire, None };
enum class Display { X11, Wayland };

std::string Name(Server server)
{
    switch (server) {
    case Server::PulseAudio: return "PulseAudio";
    case Server::PipeWire: return "PipeWire";
    case Server::None: return "None";
    }
    return "";
}

// An X display of 1024 x 768 and a sound server whose only sink is a null sink, all private; or
// no sound server at all. For Wayland, a weston of its own that shows its screen in a window of
// that X display, where xdotool reaches it: weston's headless backend takes no input.
class Desktop {
public:
    explicit Desktop(Server server = Server::PulseAudio, Display display = Display::X11) : server_(server)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY"}) {
            environment_.remove(QString::fromLatin1(name));
        }
        // A sanitizer build of the game checks for leaks as it ends; some system libraries never
        // free what they hold, and that is not the game's leak.
        const QString leaks = environment_.value(QStringLiteral("LSAN_OPTIONS"));
        if (!leaks.contains(QStringLiteral("suppressions="))) {
            environment_.insert(QStringLiteral("LSAN_OPTIONS"),
                                leaks + (leaks.isEmpty() ? "" : ":") + "suppressions=" TESSARY_LSAN_SUPPRESSIONS);
        }
        const auto home = dir_.path() / "home";
        const auto runtime = dir_.path() / "runtime";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        environment_.insert(QStringLiteral("HOME"), Text(home));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Text(runtime));
        environment_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        gameEnvironment_ = environment_;
        if (StartDisplay() && (display == Display::X11 || StartCompositor())) {
            StartSoundServer();
        }
    }
    ~Desktop()
    {
        StopSoundServer();
        Stop(dbus_);
        Stop(weston_);
        Stop(xvfb_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& Problem() const { return problem_; }

    // For a failure message: whether the display is still there.
    std::string State() const
    {
        const QString display = environment_.value(QStringLiteral("DISPLAY"));
        const bool socket = std::filesystem::exists("/tmp/.X11-unix/X" + display.mid(1).toStdString());
        return "display " + display.toStdString() + (xvfb_.state() == QProcess::Running ? " running" : " ended") +
               (socket ? " with" : " without") + " its socket";
    }
    // For the tools of the test: xdotool, import, pactl, parec.
    const QProcessEnvironment& Environment() const { return environment_; }
    // For the game: the same, but on Wayland with no X display to fall back to.
    QProcessEnvironment GameEnvironment() const
    {
        QProcessEnvironment game = environment_;
        for (const QString& name : gameEnvironment_.keys()) {
            game.insert(name, gameEnvironment_.value(name));
        }
        if (gameEnvironment_.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
            game.remove(QStringLiteral("DISPLAY"));
        }
        return game;
    }

    // pactl's output, or nothing when it fails.
    std::optional<std::string> Pactl(const QStringList& arguments) const
    {
        const Finished done = Run(QStringLiteral("pactl"), arguments, environment_);
        if (done.status != 0) {
            return std::nullopt;
        }
        return done.output.toStdString();
    }

    // Starts the sound server, or starts it again after StopSoundServer.
    void StartSoundServer()
    {
        switch (server_) {
        case Server::PulseAudio: StartPulseAudio(); break;
        case Server::PipeWire: StartPipeWire(); break;
        case Server::None:
            environment_.insert(QStringLiteral("PULSE_SERVER"), "unix:" + Text(dir_.path() / "no-sound-server"));
            break;
        }
    }

    void StopSoundServer()
    {
        Stop(pulse_);
        Stop(pipewirePulse_);
        Stop(wireplumber_);
        Stop(pipewire_);
    }

private:
    // Whether no X server holds display number, by any of the three marks a server leaves: its
    // lock file, its socket file, and its abstract socket (which outlives a deleted file).
    static bool DisplayFree(int number)
    {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") || std::filesystem::exists(name)) {
            return false;
        }
        std::ifstream sockets("/proc/net/unix");
        for (std::string line; std::getline(sockets, line);) {
            const std::string abstract = "@" + name;
            if (line.ends_with(abstract)) {
                return false;
            }
        }
        return true;
    }

    bool StartDisplay()
    {
        // Well away from the numbers people and other tools pick first.
        const int first = 200 + static_cast<int>(QCoreApplication::applicationPid() % 400);
        for (int number = first; number < first + 100; ++number) {
            if (!DisplayFree(number)) {
                continue;
            }
            const QString display = QStringLiteral(":%1").arg(number);
            xvfb_.setStandardOutputFile(QProcess::nullDevice());
            xvfb_.setStandardErrorFile(QProcess::nullDevice());
            // -noreset: the server would otherwise reset whenever its last client leaves, refusing
            // whoever connects meanwhile.
            xvfb_.start(QStringLiteral("Xvfb"),
                        {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
            if (!xvfb_.waitForStarted()) {
                problem_ = "Xvfb cannot be started";
                return false;
            }
            environment_.insert(QStringLiteral("DISPLAY"), display);
            const bool answers = PollUntil(
                [&] {
                    return xvfb_.state() != QProcess::Running ||
                           Run("xdotool", {"getdisplaygeometry"}, environment_).status == 0;
                },
                10s);
            if (answers && xvfb_.state() == QProcess::Running) {
                return true;
            }
            Stop(xvfb_);  // another server took the number meanwhile: try the next
        }
        problem_ = "no free X display number";
        return false;
    }

    // weston on the X display, its Wayland socket in the runtime folder; no XWayland, so the game
    // can only show its window as a Wayland client.
    bool StartCompositor()
    {
        weston_.setProcessEnvironment(environment_);
        weston_.setStandardOutputFile(QProcess::nullDevice());
        weston_.setStandardErrorFile(Text(dir_.path() / "weston.log"));
        weston_.start(QStringLiteral("weston"), {"--backend=x11-backend.so", "--use-pixman", "--width=1000",
                                                 "--height=740", "--socket=tessary-wayland", "--idle-time=0"});
        const auto socket = dir_.path() / "runtime" / "tessary-wayland";
        if (!weston_.waitForStarted() ||
            !PollUntil([&] { return std::filesystem::exists(socket) || weston_.state() != QProcess::Running; }, 10s) ||
            weston_.state() != QProcess::Running) {
            problem_ = "weston did not start: " + FileBytes(dir_.path() / "weston.log");
            return false;
        }
        gameEnvironment_.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tessary-wayland"));
        gameEnvironment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        return true;
    }

    bool AwaitPactl(QProcess& server, const std::string& what)
    {
        if (!server.waitForStarted() || !PollUntil([&] { return Pactl({"info"}).has_value(); }, 10s)) {
            problem_ = what + " did not start: " + FileBytes(dir_.path() / "server.log");
            return false;
        }
        return true;
    }

    void StartPulseAudio()
    {
        const auto socket = dir_.path() / "pulse";
        environment_.insert(QStringLiteral("PULSE_SERVER"), "unix:" + Text(socket));

        // As root, PulseAudio warns but runs a per-user server all the same. Without rewinds: to start
        // a cue at once the sink rewrites what it has mixed ahead, which a sound card plays but the
        // sink's monitor has already recorded, so the recording would miss a cue's first milliseconds.
        pulse_.setProcessEnvironment(environment_);
        pulse_.setStandardOutputFile(QProcess::nullDevice());
        pulse_.setStandardErrorFile(Text(dir_.path() / "server.log"));
        pulse_.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
                      "--disallow-exit", "--high-priority=no", "--realtime=no", "--no-cpu-limit", "-L",
                      "module-null-sink sink_name=tessary_null norewinds=1", "-L",
                      "module-native-protocol-unix auth-anonymous=1 socket=" + Text(socket)});
        AwaitPactl(pulse_, "PulseAudio");
    }

    // PipeWire with its session manager and its pulse server, on a session bus of their own, and a
    // null sink made the default sink, as on a desktop that runs PipeWire.
    void StartPipeWire()
    {
        const auto runtime = dir_.path() / "runtime";
        if (dbus_.state() == QProcess::NotRunning) {
            const QString bus = "unix:path=" + Text(dir_.path() / "bus");
            environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
            dbus_.setProcessEnvironment(environment_);
            dbus_.setStandardOutputFile(QProcess::nullDevice());
            dbus_.setStandardErrorFile(QProcess::nullDevice());
            dbus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--address=" + bus});
            if (!dbus_.waitForStarted() ||
                !PollUntil([&] { return std::filesystem::exists(dir_.path() / "bus"); }, 10s)) {
                problem_ = "dbus-daemon did not start";
                return;
            }
        }
        environment_.insert(QStringLiteral("PULSE_SERVER"), "unix:" + Text(runtime / "pulse" / "native"));
        const std::pair<QProcess*, const char*> parts[] = {
            {&pipewire_, "pipewire"}, {&wireplumber_, "wireplumber"}, {&pipewirePulse_, "pipewire-pulse"}};
        for (const auto& [process, program] : parts) {
            process->setProcessEnvironment(environment_);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(Text(dir_.path() / "server.log"), QIODevice::Append);
            process->start(QString::fromLatin1(program), {});
            if (process == &pipewire_ &&
                !PollUntil([&] { return std::filesystem::exists(runtime / "pipewire-0"); }, 10s)) {
                problem_ = "PipeWire did not start: " + FileBytes(dir_.path() / "server.log");
                return;
            }
        }
        if (!AwaitPactl(pipewirePulse_, "PipeWire's pulse server")) {
            return;
        }
        if (!Pactl({"load-module", "module-null-sink", "sink_name=tessary_null"})) {
            problem_ = "PipeWire's pulse server loaded no null sink: " + FileBytes(dir_.path() / "server.log");
        } else if (!PollUntil(
                       [&] {
                           const auto sinks = Pactl({"list", "short", "sinks"});
                           return sinks && sinks->find("tessary_null") != std::string::npos;
                       },
                       10s)) {
            problem_ = "PipeWire's null sink did not appear: " + FileBytes(dir_.path() / "server.log");
        } else if (!PollUntil([&] { return Pactl({"set-default-sink", "tessary_null"}).has_value(); }, 10s)) {
            // Refused until the session manager has published the defaults, which it may do after
            // the pulse server answers.
            problem_ = "PipeWire's null sink cannot be made the default: " + FileBytes(dir_.path() / "server.log");
        }
    }

    Server server_;
    TempDir dir_;
    QProcessEnvironment environment_;
    QProcessEnvironment gameEnvironment_;
    QProcess xvfb_;
    QProcess weston_;
    QProcess pulse_;
    QProcess dbus_;
    QProcess pipewire_;
    QProcess wireplumber_;
    QProcess pipewirePulse_;
    std::string problem_;
};

// Everything the null sink plays, as 16-bit stereo at kRecordRate, written to a file as it comes so
// that the recording never waits for the test, and read back as its left channel: a mono cue
// plays alike on both, but PipeWire mixes two channels down to one louder than either.
class Recorder {
public:
    explicit Recorder(const Desktop& desktop, const std::filesystem::path& file) : file_(file)
    {
        process_.setProcessEnvironment(desktop.Environment());
        process_.start(QStringLiteral("parec"), {"--device=tessary_null.monitor", "--format=s16le",
                                                 QStringLiteral("--rate=%1").arg(kRecordRate), "--channels=2",
                                                 "--latency-msec=10", "--raw", Text(file)});
    }
    ~Recorder() { Stop(process_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool Started()
    {
        return process_.waitForStarted() && PollUntil([&] { return Mark() > 0; }, 10s);
    }

    // How much has been recorded so far.
    std::size_t Mark() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(file_, error);
        return error ? 0 : static_cast<std::size_t>(size / 4);
    }

    // Whether a sound starts after mark, as soon as it does.
    bool AwaitSound(std::size_t mark) const
    {
        return PollUntil(
            [&] {
                const auto samples = Samples();
                return std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(std::min(mark, samples.size())),
                                   samples.end(), [](std::int16_t sample) { return std::abs(sample) > kAudible; });
            },
            10s);
    }

    // The first sound that starts after mark, from its first audible sample on, long enough to
    // hold a sound of the given length and some silence after it.
    std::optional<std::vector<std::int16_t>> SoundAfter(std::size_t mark, double seconds) const
    {
        std::vector<std::int16_t> samples;
        std::size_t onset = 0;
        // Room after the sound for the silence of any drop-outs a busy machine puts into it.
        const auto frames = static_cast<std::size_t>((seconds + 0.8) * kRecordRate);
        const bool heard = PollUntil(
            [&] {
                samples = Samples();
                if (onset == 0) {
                    for (std::size_t i = mark; i < samples.size(); ++i) {
                        if (std::abs(samples[i]) > kAudible) {
                            onset = i;
                            break;
                        }
                    }
                }
                return onset != 0 && samples.size() >= onset + frames;
            },
            10s);
        if (!heard) {
            return std::nullopt;
        }
        return std::vector<std::int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(onset),
                                         samples.begin() + static_cast<std::ptrdiff_t>(onset + frames));
    }

private:
    std::vector<std::int16_t> Samples() const
    {
        const std::string bytes = FileBytes(file_);
        std::vector<std::int16_t> samples(bytes.size() / 4);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(testing::LittleEndian(bytes, 4 * i, 2));
        }
        return samples;
    }

    std::filesystem::path file_;
    QProcess process_;
};

// A sound as it is heard: from its first to its last audible sample.
struct Heard {
    double seconds = 0;
    int peak = 0;
    int crossingsPerSecond = 0;
    std::vector<double> loudness;  // root mean square over each 10 ms
};

Heard Listen(const std::vector<std::int16_t>& samples, std::uint32_t rate)
{
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > kAudible; };
    const auto first = std::find_if(samples.begin(), samples.end(), audible);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), audible).base();
    Heard heard;
    if (first >= last) {
        return heard;
    }
    heard.seconds = double(last - first) / rate;
    // Crossings of the middle by swings that are heard, from one side to the other: the faint
    // noise a server leaves where it missed its deadline is no pitch.
    int crossings = 0;
    bool above = *first > 0;
    for (auto at = first; at != last; ++at) {
        heard.peak = std::max(heard.peak, std::abs(int(*at)));
        if (audible(*at) && (*at > 0) != above) {
            above = !above;
            ++crossings;
        }
    }
    heard.crossingsPerSecond = int(crossings / heard.seconds);
    const auto window = static_cast<std::ptrdiff_t>(rate / 100);
    for (auto at = first; last - at >= window; at += window) {
        double sum = 0;
        std::for_each(at, at + window, [&](std::int16_t sample) { sum += double(sample) * sample; });
        heard.loudness.push_back(std::sqrt(sum / double(window)));
    }
    return heard;
}

// How far the loudness of heard strays from that of expected, as a share of expected's loudness.
double Difference(const std::vector<double>& heard, const std::vector<double>& expected)
{
    double apart = 0;
    double total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        apart += std::abs((i < heard.size() ? heard[i] : 0) - expected[i]);
        total += expected[i];
    }
    return total > 0 ? apart / total : 1;
}

// A sound server that misses its deadline on a busy machine plays a stretch of exact silence, and
// then carries on where the sound was or up to one of its periods further on (about 21 ms on
// PipeWire), having lost that much of it. The stretches of silence are taken out, so that what is
// compared is the sound itself; no sound holds a millisecond of exact silence of its own.
struct WithoutDropOuts {
    std::vector<std::int16_t> samples;  // from the first audible sample to the last
    std::vector<std::size_t> dropOuts;  // where each stretch was, in samples
    double seconds = 0;                 // how long they were in all
};

WithoutDropOuts TakeOutDropOuts(const std::vector<std::int16_t>& samples)
{
    constexpr std::size_t kRun = kRecordRate / 1000;
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > kAudible; };
    const auto first = std::find_if(samples.begin(), samples.end(), audible);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), audible).base();
    WithoutDropOuts result;
    std::vector<std::int16_t>& kept = result.samples;
    std::size_t zeros = 0;
    std::size_t removed = 0;
    for (const std::int16_t sample : std::vector<std::int16_t>(first, std::max(first, last))) {
        zeros = sample == 0 ? zeros + 1 : 0;
        kept.push_back(sample);
        if (zeros == kRun) {
            kept.resize(kept.size() - kRun);
            removed += kRun;
            result.dropOuts.push_back(kept.size());
        } else if (zeros > kRun) {
            kept.pop_back();
            ++removed;
        }
    }
    result.seconds = double(removed) / kRecordRate;
    return result;
}

// What was heard after mark, drop-outs taken out; nothing when nothing was heard.
std::optional<WithoutDropOuts> HeardAfter(const Recorder& recorder, std::size_t mark, double seconds)
{
    const auto recorded = recorder.SoundAfter(mark, seconds);
    if (!recorded) {
        return std::nullopt;
    }
    WithoutDropOuts heard = TakeOutDropOuts(*recorded);
    if (heard.seconds > 0) {
        std::cerr << "note: " << heard.seconds << " s of drop-outs were taken out of the recording\n";
    }
    return heard;
}

// The wave as it is heard through the drop-outs of heard: at each, less the stretch of up to one
// period of the server that makes the two most alike, as the server may have lost that much.
std::vector<std::int16_t> LessWhatDropOutsLost(const Wave& wave, const WithoutDropOuts& heard)
{
    constexpr double kMostLostSeconds = 0.025;  // a little more than one period of the server
    const std::vector<double> loudness = Listen(heard.samples, kRecordRate).loudness;
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > kAudible; };
    const auto first =
        std::size_t(std::find_if(wave.samples.begin(), wave.samples.end(), audible) - wave.samples.begin());
    const std::size_t step = wave.rate / 1000;
    const auto most = std::size_t(kMostLostSeconds * wave.rate);
    std::vector<std::int16_t> samples = wave.samples;
    for (const std::size_t dropOut : heard.dropOuts) {
        const std::size_t at = first + std::size_t(double(dropOut) * wave.rate / kRecordRate);
        std::vector<std::int16_t> best = samples;
        double bestDifference = Difference(loudness, Listen(samples, wave.rate).loudness);
        for (std::size_t lost = step; lost <= most && at + lost < samples.size(); lost += step) {
            std::vector<std::int16_t> less = samples;
            less.erase(less.begin() + std::ptrdiff_t(at), less.begin() + std::ptrdiff_t(at + lost));
            const double difference = Difference(loudness, Listen(less, wave.rate).loudness);
            if (difference < bestDifference) {
                bestDifference = difference;
                best = std::move(less);
            }
        }
        samples = std::move(best);
    }
    return samples;
}

// The recording after mark holds the whole of wave: as long, as loud, and shaped alike.
void ExpectHeardInFull(const Recorder& recorder, std::size_t mark, const Wave& wave, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(wave.channels, 1u);
    const auto heardOrNot = HeardAfter(recorder, mark, wave.Seconds());
    ASSERT_TRUE(heardOrNot) << "nothing was heard";
    const Heard heard = Listen(heardOrNot->samples, kRecordRate);
    const Heard expected = Listen(LessWhatDropOutsLost(wave, *heardOrNot), wave.rate);
    EXPECT_NEAR(heard.seconds, expected.seconds, 0.02) << "cut short or drawn out";
    EXPECT_NEAR(double(heard.peak) / expected.peak, 1.0, 0.15) << "not at its own loudness";
    EXPECT_LT(Difference(heard.loudness, expected.loudness), 0.1) << "not the same sound";
}

Wave CueWave(SoundCue cue) { return ReadWave(FileBytes(std::filesystem::path(TESSARY_GAME_DIR) / CueFileName(cue))); }

// The game with its files in a folder of its own, running on the desktop.
class RunningGame {
public:
    RunningGame(const Desktop& desktop, std::filesystem::path folder)
        : environment_(desktop.Environment()), folder_(std::move(folder))
    {
        const QProcessEnvironment game = desktop.GameEnvironment();
        wayland_ = game.contains(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(game);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(Text(folder_ / "stderr.txt"));
        process_.start(Text(folder_ / "tessary"), {});
    }
    ~RunningGame() { Stop(process_); }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The visible windows captioned with the game's caption, by X window id.
    std::vector<std::pair<QString, QRect>> Windows() const
    {
        std::vector<std::pair<QString, QRect>> windows;
        const QString caption = QStringLiteral("^%1$").arg(layout::kWindowCaption);
        const auto ids = Run("xdotool", {"search", "--onlyvisible", "--name", caption}, environment_);
        for (const QByteArray& id : ids.output.split('\n')) {
            if (id.isEmpty()) {
                continue;
            }
            std::map<QString, int> values;
            const auto geometry =
                Run("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id)}, environment_);
            for (const QByteArray& line : geometry.output.split('\n')) {
                const auto parts = line.split('=');
                if (parts.size() == 2) {
                    values[QString::fromLatin1(parts[0])] = parts[1].toInt();
                }
            }
            windows.emplace_back(QString::fromLatin1(id),
                                 QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]));
        }
        return windows;
    }

    // Waits for the game's own window, the one of the layout's size, and notes where it lies.
    bool WaitForWindow()
    {
        if (wayland_) {
            return WaitForWaylandWindow();
        }
        // Mapped is not yet painted: the form's colour in its corner says it has been, as the
        // window's first frame reaches the screen whole.
        return PollUntil(
                   [&] {
                       for (const auto& [id, geometry] : Windows()) {
                           if (geometry.size() == ClientSize()) {
                               window_ = geometry;
                               return true;
                           }
                       }
                       return false;
                   },
                   20s) &&
               PollUntil([&] { return Screen().pixelColor(3, 3) == ToColor(layout::kFormBackground); }, 20s);
    }

    // On Wayland the X display shows weston's screen, and the game's window is where the screen
    // shows the form's colour, at the layout's size.
    bool WaitForWaylandWindow()
    {
        return PollUntil(
            [&] {
                const QImage screen = WholeScreen();
                const QColor form = ToColor(layout::kFormBackground);
                // Rows of the form, not the few pixels of that colour in the icon on its title bar.
                QRect found;
                for (int y = 0; y < screen.height(); ++y) {
                    QRect row;
                    int count = 0;
                    for (int x = 0; x < screen.width(); ++x) {
                        if (screen.pixelColor(x, y) == form) {
                            row |= QRect(x, y, 1, 1);
                            ++count;
                        }
                    }
                    if (count >= 100) {
                        found |= row;
                    }
                }
                window_ = found;
                return found.size() == ClientSize();
            },
            20s);
    }

    // Where the game's window was last looked for, for a failure message.
    std::string Where() const
    {
        return "window at " + std::to_string(window_.x()) + "," + std::to_string(window_.y()) + " of " +
               std::to_string(window_.width()) + " x " + std::to_string(window_.height());
    }

    void Kill()
    {
        process_.kill();
        process_.waitForFinished();
    }

    // Whether the game is still running: QProcess learns of its end only when asked to wait.
    bool Running() { return process_.state() != QProcess::NotRunning && !process_.waitForFinished(100); }

    // A window with the game's caption that is not the game's window: the failure box.
    std::optional<QString> WaitForFailureBox() const
    {
        std::optional<QString> box;
        PollUntil(
            [&] {
                for (const auto& [id, geometry] : Windows()) {
                    if (geometry.size() != ClientSize()) {
                        box = id;
                    }
                }
                return box.has_value();
            },
            20s);
        return box;
    }

    bool GameWindowShown() const
    {
        const auto windows = Windows();
        return std::any_of(windows.begin(), windows.end(), [&](const auto& window) {
            return window.second.size() == ClientSize();
        });
    }

    // What the screen shows in the game's window, taken from the whole screen.
    QImage Screen() const
    {
        if (wayland_) {
            // weston draws the pointer into its screen: out of the window with it, and a frame's wait.
            Run("xdotool", {"mousemove", "1", "1"}, environment_);
            std::this_thread::sleep_for(100ms);
        }
        return WholeScreen().copy(window_);
    }

    QImage WholeScreen() const
    {
        return QImage::fromData(Run("import", {"-window", "root", "png:-"}, environment_).output, "PNG");
    }

    void Click(QPoint inWindow) const
    {
        const QPoint at = window_.topLeft() + inWindow;
        // Without --sync, which waits for the pointer to move and so never returns when it is there
        // already; the server takes the move and the click in their order all the same.
        Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}, environment_);
    }

    void PressReturnIn(const QString& window) const
    {
        Run("xdotool", {"windowfocus", "--sync", window, "key", "Return"}, environment_);
    }

    std::optional<int> ExitStatus()
    {
        if (!process_.waitForFinished(20000) || process_.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return process_.exitCode();
    }

    std::string Errors() const { return FileBytes(folder_ / "stderr.txt"); }

    // The lines the game itself wrote to standard error, leaving out what libraries may add.
    std::vector<std::string> OwnErrorLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Errors());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("tessary: ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

private:
    QProcessEnvironment environment_;
    std::filesystem::path folder_;
    QProcess process_;
    QRect window_;
    bool wayland_ = false;
};

using layout::PixelRect;
using layout::ToColor;

// How many pixels inside area (less its border) stand out from the fill: the ink of a caption.
int Ink(const QImage& image, QRect area, layout::Rgb fill)
{
    int ink = 0;
    const QRect inside = area.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ink += std::abs(pixel.red() - fill.red) + std::abs(pixel.green() - fill.green) +
                               std::abs(pixel.blue() - fill.blue) > 90 ? 1 : 0;
        }
    }
    return ink;
}

// The item buttons whose caption shows ink.
std::vector<Index> InkedButtons(const QImage& screen)
{
    std::vector<Index> inked;
    for (Index i = 1; i <= ItemCount; ++i) {
        if (Ink(screen, PixelRect(layout::Command1(i)), layout::kCommand1Background) > 10) {
            inked.push_back(i);
        }
    }
    return inked;
}

QPoint Centre(layout::Rect twips) { return PixelRect(twips).center(); }

class EndToEnd : public ::testing::Test {
protected:
    void Start(Server server, Display display = Display::X11)
    {
        desktop_ = std::make_unique<Desktop>(server, display);
        ASSERT_EQ(desktop_->Problem(), "");
    }

    // The game, its three sounds and an item list whose first name is the only one that draws
    // ink: the other 65 are different runs of blanks. So the screen shows which button to pick.
    std::filesystem::path Install(bool withList = true)
    {
        const auto folder = dir_.path() / "game";
        std::filesystem::create_directories(folder);
        const std::filesystem::path built(TESSARY_GAME_DIR);
        for (const char* file : {"tessary", "tessary-sound.so"}) {
            std::filesystem::copy_file(built / file, folder / file);
        }
        for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
            std::filesystem::copy_file(built / CueFileName(cue), folder / CueFileName(cue));
        }
        if (withList) {
            std::string list = "Wolfram\r\n";
            for (int blanks = 1; blanks < ItemCount; ++blanks) {
                list += '"' + std::string(static_cast<std::size_t>(blanks), ' ') + "\"\r\n";
            }
            dir_.Write("game/data.txt", list);
        }
        return folder;
    }

    // The screen shows the layout's colours, then a wrong pick explodes, a right one chimes and a
    // reset sounds the horn, each heard in full, and the screen follows.
    void PlayAFewPicksAndAReset(const RunningGame& game, const Recorder& recorder)
    {
        QImage screen = game.Screen();
        EXPECT_EQ(screen.pixelColor(3, 3), ToColor(layout::kFormBackground));
        EXPECT_EQ(screen.pixelColor(PixelRect(layout::kText1).center()), ToColor(layout::kText1Background));
        const QRect reset = PixelRect(layout::kCommand2);
        EXPECT_EQ(screen.pixelColor(reset.left() + 4, reset.center().y()), ToColor(layout::kCommand2Background));
        for (Index i = 1; i <= ItemCount; ++i) {
            const QRect item = PixelRect(layout::Command1(i));
            EXPECT_EQ(screen.pixelColor(item.left() + 4, item.center().y()), ToColor(layout::kCommand1Background))
                << "button " << i;
        }
        EXPECT_EQ(Ink(screen, PixelRect(layout::kText1), layout::kText1Background), 0);
        const auto inked = InkedButtons(screen);
        ASSERT_EQ(inked.size(), 1u) << "exactly one button shows the first name";
        const Index first = inked.front();

        // Wrong before right: once the first name is picked, any other button may hold the second.
        auto mark = recorder.Mark();
        game.Click(Centre(layout::Command1(first == 1 ? 2 : 1)));
        ExpectHeardInFull(recorder, mark, CueWave(SoundCue::Explode), "a wrong pick explodes");
        EXPECT_EQ(InkedButtons(game.Screen()), inked) << "a wrong pick changes nothing";

        mark = recorder.Mark();
        game.Click(Centre(layout::Command1(first)));
        ExpectHeardInFull(recorder, mark, CueWave(SoundCue::Chime), "a correct pick chimes");
        screen = game.Screen();
        EXPECT_TRUE(InkedButtons(screen).empty()) << "the picked button is emptied";
        EXPECT_GT(Ink(screen, PixelRect(layout::kText1), layout::kText1Background), 10) << "the record shows the name";

        mark = recorder.Mark();
        game.Click(PixelRect(layout::kCommand2).center());
        ExpectHeardInFull(recorder, mark, CueWave(SoundCue::Horn), "a reset sounds the horn");
        screen = game.Screen();
        EXPECT_EQ(Ink(screen, PixelRect(layout::kText1), layout::kText1Background), 0) << "the record is emptied";
        EXPECT_EQ(InkedButtons(screen).size(), 1u) << "a fresh board shows the first name again";
    }

    // Clicks a button that is not the first name's: a wrong pick, whose explosion is heard in full.
    void ExpectAWrongPickHeard(const RunningGame& game, const Recorder& recorder, const std::string& what)
    {
        // A window just mapped may not be painted yet.
        std::vector<Index> inked;
        PollUntil([&] { return (inked = InkedButtons(game.Screen())).size() == 1; }, 10s);
        ASSERT_EQ(inked.size(), 1u);
        const auto mark = recorder.Mark();
        game.Click(Centre(layout::Command1(inked.front() == 1 ? 2 : 1)));
        ExpectHeardInFull(recorder, mark, CueWave(SoundCue::Explode), what);
    }

    // A player in this process plays on the desktop's sound server while environment lives.
    void OnTheDesktopsServer(testing::ScopedEnvironment& environment) const
    {
        for (const char* name : {"PULSE_SERVER", "HOME", "XDG_RUNTIME_DIR"}) {
            environment.Set(name, desktop_->Environment().value(QString::fromLatin1(name)).toStdString());
        }
    }

    // The game's cues in the server's sample cache.
    std::vector<std::string> CachedCues() const
    {
        std::vector<std::string> names;
        std::istringstream in(desktop_->Pactl({"list", "short", "samples"}).value_or(""));
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string index;
            std::string name;
            fields >> index >> name;
            if (name.rfind("tessary.", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    TempDir dir_;
    std::unique_ptr<Desktop> desktop_;
};

// The same cases on each sound server.
class EndToEndSound : public EndToEnd, public ::testing::WithParamInterface<Server> {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(EndToEndSound, ScreenShowsTheLayoutsColoursAndEveryClickSoundsItsCueInFull)
{
    const auto folder = Install();
    Recorder recorder(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder.Started());
    RunningGame game(*desktop_, folder);
    ASSERT_TRUE(game.WaitForWindow()) << desktop_->State() << '\n' << game.Errors();
    PlayAFewPicksAndAReset(game, recorder);
    EXPECT_TRUE(game.OwnErrorLines().empty()) << game.Errors();
}

TEST_P(EndToEndSound, MissingWaveFilePlaysTheDefaultToneAndWarnsOnceNamingIt)
{
    const auto folder = Install();
    std::filesystem::remove(folder / "HORN1.WAV");
    Recorder recorder(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder.Started());
    RunningGame game(*desktop_, folder);
    ASSERT_TRUE(game.WaitForWindow()) << desktop_->State() << '\n' << game.Errors();

    const auto mark = recorder.Mark();
    game.Click(PixelRect(layout::kCommand2).center());
    const Wave toneWave = ReadAll(CueSound::DefaultTone());
    ExpectHeardInFull(recorder, mark, toneWave, "the default tone");
    const auto heard = HeardAfter(recorder, mark, toneWave.Seconds());
    ASSERT_TRUE(heard);
    EXPECT_NEAR(Listen(heard->samples, kRecordRate).crossingsPerSecond, 2 * kDefaultToneHertz, 40);

    const auto lines = game.OwnErrorLines();
    ASSERT_EQ(lines.size(), 1u) << game.Errors();
    EXPECT_EQ(lines[0].rfind("tessary: warning: " + (folder / "HORN1.WAV").string() + " ", 0), 0u) << lines[0];
}

// After the explosion that started at mark, the horn is heard in full and nothing else with it:
// the explosion ended as the horn began.
void ExpectCutByTheHorn(const Recorder& recorder, std::size_t mark)
{
    const Wave horn = CueWave(SoundCue::Horn);
    const auto recorded = recorder.SoundAfter(mark, CueWave(SoundCue::Explode).Seconds());
    ASSERT_TRUE(recorded) << "nothing was heard";
    const Heard alone = Listen(horn.samples, horn.rate);
    // The recording's last stretch, as long as the horn, is the horn alone.
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > kAudible; };
    const auto last = std::find_if(recorded->rbegin(), recorded->rend(), audible).base();
    // A resampling server may shift the horn's first audible sample by a few.
    const auto length = std::min(last - recorded->begin(), static_cast<std::ptrdiff_t>(alone.seconds * kRecordRate));
    ASSERT_GT(length, static_cast<std::ptrdiff_t>((alone.seconds - 0.01) * kRecordRate));
    const Heard tail = Listen(std::vector<std::int16_t>(last - length, last), kRecordRate);
    EXPECT_LT(Difference(tail.loudness, alone.loudness), 0.1) << "the horn is not heard alone";
}

TEST_P(EndToEndSound, ANewCueEndsTheOneStillSoundingEvenBeforeTheServerHasAnswered)
{
    Recorder recorder(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder.Started());
    testing::ScopedEnvironment server;
    OnTheDesktopsServer(server);
    std::ostringstream warnings;
    PulseCuePlayer player(TESSARY_GAME_DIR, &warnings);
    ASSERT_TRUE(PollUntil([&] { return player.State() == PulseCuePlayer::Connection::Ready; }, 10s)) << warnings.str();

    // The horn once the explosion is heard.
    auto mark = recorder.Mark();
    player.PlayCue(SoundCue::Explode);
    ASSERT_TRUE(recorder.AwaitSound(mark)) << "the explosion was not heard";
    player.PlayCue(SoundCue::Horn);
    // The horn's sink input is left alone, and it shows the game as the sound settings do. Its
    // media.name is the one the game gives it on PulseAudio, the sample's name on PipeWire.
    std::string inputs;
    const auto hornAlone = [&] {
        const std::string now = desktop_->Pactl({"list", "sink-inputs"}).value_or("");
        if (std::count(now.begin(), now.end(), '#') != 1 || (now.find("\"HORN1.WAV\"") == std::string::npos &&
                                                             now.find(player.SampleName(SoundCue::Horn)) == std::string::npos)) {
            return false;
        }
        inputs = now;
        return true;
    };
    EXPECT_TRUE(PollUntil(hornAlone, 5s)) << inputs;
    for (const char* property : {"application.name = \"Tessary\"", "media.role = \"game\"",
                                 "application.icon_name = \"io.github.tessary.Tessary\""}) {
        EXPECT_NE(inputs.find(property), std::string::npos) << property << " in\n" << inputs;
    }
    ExpectCutByTheHorn(recorder, mark);

    // The horn asked for before the server has answered for the explosion.
    std::this_thread::sleep_for(300ms);
    mark = recorder.Mark();
    player.PlayCue(SoundCue::Explode);
    player.PlayCue(SoundCue::Horn);
    EXPECT_TRUE(PollUntil(hornAlone, 5s)) << inputs;
    ExpectCutByTheHorn(recorder, mark);
    EXPECT_EQ(warnings.str(), "");
}

// Wave files that are not the game's own but that a player may put in their place: one with eight
// channels, and one at a rate so low that the silence put after it holds less than a frame.
TEST_P(EndToEndSound, CuesOfOtherFormatsAreTakenAndPlayed)
{
    Recorder recorder(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder.Started());
    testing::ScopedEnvironment server;
    OnTheDesktopsServer(server);
    const TempDir cues;  // without CHIMES.WAV, whose default tone is no concern here
    std::ofstream(cues.path() / "EXPLODE.WAV", std::ios::binary) << testing::ToneWave({"EightChannels", 8, 48000, 16});
    std::ofstream(cues.path() / "HORN1.WAV", std::ios::binary) << testing::ToneWave({"TenHertz", 1, 10, 16});
    std::ostringstream warnings;
    // Ready once every cue has been through its upload, the slow one included.
    PulseCuePlayer player(cues.path(), &warnings);
    ASSERT_TRUE(PollUntil([&] { return player.State() == PulseCuePlayer::Connection::Ready; }, 10s)) << warnings.str();
    EXPECT_EQ(warnings.str().find("EXPLODE.WAV"), std::string::npos) << warnings.str();

    const auto mark = recorder.Mark();
    player.PlayCue(SoundCue::Explode);
    EXPECT_TRUE(recorder.AwaitSound(mark)) << "the eight-channel cue was not heard";
}

TEST_P(EndToEndSound, ServerRestartedMidGameIsFoundAgainWithOneCopyOfEachCue)
{
    const auto folder = Install();
    auto recorder = std::make_unique<Recorder>(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder->Started());
    auto game = std::make_unique<RunningGame>(*desktop_, folder);
    ASSERT_TRUE(game->WaitForWindow()) << desktop_->State() << '\n' << game->Errors();
    ExpectAWrongPickHeard(*game, *recorder, "before the server is restarted");

    recorder.reset();
    desktop_->StopSoundServer();
    const auto inked = InkedButtons(game->Screen());
    ASSERT_EQ(inked.size(), 1u);
    const QPoint wrong = Centre(layout::Command1(inked.front() == 1 ? 2 : 1));
    game->Click(wrong);
    game->Click(wrong);
    desktop_->StartSoundServer();
    ASSERT_EQ(desktop_->Problem(), "");
    ASSERT_TRUE(game->Running()) << game->Errors();
    recorder = std::make_unique<Recorder>(*desktop_, dir_.path() / "sound-again.raw");
    ASSERT_TRUE(recorder->Started());
    ExpectAWrongPickHeard(*game, *recorder, "the first cue after the server is back");
    EXPECT_EQ(CachedCues().size(), 3u) << desktop_->Pactl({"list", "short", "samples"}).value_or("no answer") << '\n'
                                       << game->Errors();

    // Killed, and started again twice: the cache holds each cue once all the same.
    game->Kill();
    for (int start = 0; start < 2; ++start) {
        game = std::make_unique<RunningGame>(*desktop_, folder);
        ASSERT_TRUE(game->WaitForWindow()) << game->Errors();
        ExpectAWrongPickHeard(*game, *recorder, "in a game started again");
    }
    const auto names = CachedCues();
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
    EXPECT_TRUE(game->OwnErrorLines().empty()) << game->Errors();
}

INSTANTIATE_TEST_SUITE_P(Servers, EndToEndSound, ::testing::Values(Server::PulseAudio, Server::PipeWire),
                         [](const ::testing::TestParamInfo<Server>& param) { return Name(param.param); });

TEST_F(EndToEnd, WithNoSoundServerTheGamePlaysSilentlyAndSaysSoInOneLine)
{
    ASSERT_NO_FATAL_FAILURE(Start(Server::None));
    const auto folder = Install();
    RunningGame game(*desktop_, folder);
    ASSERT_TRUE(game.WaitForWindow()) << desktop_->State() << '\n' << game.Errors();
    game.Click(Centre(layout::Command1(1)));
    game.Click(Centre(layout::Command1(2)));
    game.Click(PixelRect(layout::kCommand2).center());
    ASSERT_TRUE(PollUntil([&] { return !game.Errors().empty(); }, 10s));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(InkedButtons(game.Screen()).size(), 1u) << "the reset dealt a fresh board";
    const std::string errors = game.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("tessary: warning: no sound server ", 0), 0u) << errors;
}

TEST_F(EndToEnd, NativeOnWaylandTheWindowShowsTheLayoutAndPlays)
{
    ASSERT_NO_FATAL_FAILURE(Start(Server::PulseAudio, Display::Wayland));
    const auto folder = Install();
    Recorder recorder(*desktop_, dir_.path() / "sound.raw");
    ASSERT_TRUE(recorder.Started());
    RunningGame game(*desktop_, folder);
    ASSERT_TRUE(game.WaitForWindow()) << game.Where() << '\n' << game.Errors();
    PlayAFewPicksAndAReset(game, recorder);
    EXPECT_TRUE(game.OwnErrorLines().empty()) << game.Errors();
}

TEST_F(EndToEnd, MissingItemFileShowsOnlyTheFailureBoxThenEndsWithStatusOne)
{
    ASSERT_NO_FATAL_FAILURE(Start(Server::PulseAudio));
    const auto folder = Install(false);
    RunningGame game(*desktop_, folder);
    const auto box = game.WaitForFailureBox();
    ASSERT_TRUE(box) << game.Errors();
    EXPECT_FALSE(game.GameWindowShown());
    const auto lines = game.OwnErrorLines();
    ASSERT_EQ(lines.size(), 1u) << game.Errors();
    EXPECT_NE(lines[0].find((folder / "data.txt").string()), std::string::npos) << lines[0];

    game.PressReturnIn(*box);
    EXPECT_EQ(game.ExitStatus(), 1) << game.Errors();
}

TEST_F(EndToEnd, FailedResetShowsTheFailureBoxThenEndsWithStatusOne)
{
    ASSERT_NO_FATAL_FAILURE(Start(Server::PulseAudio));
    const auto folder = Install();
    RunningGame game(*desktop_, folder);
    ASSERT_TRUE(game.WaitForWindow()) << desktop_->State() << '\n' << game.Errors();
    std::filesystem::remove(folder / "data.txt");

    game.Click(PixelRect(layout::kCommand2).center());
    const auto box = game.WaitForFailureBox();
    ASSERT_TRUE(box) << game.Errors();
    const auto lines = game.OwnErrorLines();
    ASSERT_EQ(lines.size(), 1u) << game.Errors();
    EXPECT_NE(lines[0].find((folder / "data.txt").string()), std::string::npos) << lines[0];

    game.PressReturnIn(*box);
    EXPECT_EQ(game.ExitStatus(), 1) << game.Errors();
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // QProcess wants an application object; no display is needed by the test itself.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
