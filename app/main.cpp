// The program's start: the sound cues, the one window, and the event loop until the window closes.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "core/failure.h"
#include "frontend/game_window.h"
#include "frontend/sound_cues_deferred.h"
#include "frontend/window_layout.h"

namespace {

// Runs an action once a widget has been painted for the first time, after the paint has reached
// the screen.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& widget, std::function<void()> action) : action_(std::move(action))
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, action_);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// The line on standard error and the failure box, as the window has them, and the status 1.
int ReportFailureBeforeTheWindow(int argc, char* argv[], const std::string& message)
{
    std::fprintf(stderr, "tessary: %s\n", message.c_str());
    std::fflush(stderr);
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setWindowIcon(tessary::WindowIcon());
    tessary::ShowCriticalBox(nullptr, QString::fromUtf8(tessary::layout::kWindowCaption), QString::fromStdString(message));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    tessary::CommandLine command;
    try {
        command = tessary::ParseCommandLine(std::vector<std::filesystem::path>(argv + std::min(argc, 1), argv + argc));
    } catch (...) {
        // Before there is a window (the program's own folder not found, say): worded and told as
        // the window tells its failures, for the list it would have read.
        return ReportFailureBeforeTheWindow(argc, argv, tessary::DescribeFailure(std::current_exception(), "data.txt"));
    }
    switch (command.action) {
    case tessary::CommandLine::Action::ShowHelp:
        std::fputs(tessary::UsageText().c_str(), stdout);
        return 0;
    case tessary::CommandLine::Action::ShowVersion:
        std::puts(tessary::VersionText().c_str());
        return 0;
    case tessary::CommandLine::Action::Misuse:
        std::fprintf(stderr, "tessary: %s\n%s", command.problem.c_str(), tessary::UsageText().c_str());
        return 2;
    case tessary::CommandLine::Action::Play:
        break;
    }

    // The command line is the game's own: none of it reaches Qt's option parser.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(QString::fromUtf8(tessary::layout::kVersion));
    // Lets a Wayland desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tessary.Tessary"));
    // Fusion draws the same everywhere; the window fills its own controls with its colours exactly.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(tessary::WindowIcon());

    tessary::DeferredCuePlayer cues;
    tessary::Form1 window(cues, command.itemFile);
    if (!window.Load()) {
        return 1;
    }
    // No cue sounds before the first click, so the sound libraries load after the board is seen.
    const AfterFirstPaint loadSound(window, [&cues] { cues.Load(); });
    window.show();
    return QApplication::exec();
}
