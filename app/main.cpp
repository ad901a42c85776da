// The program's start: the sound cues, the one window, and the event loop until the window closes.
#include <QApplication>

#include "frontend/game_window.h"
#include "frontend/sound_cues_sdl.h"
#include "frontend/window_layout.h"

int main(int argc, char* argv[])
{
    // The game takes no command line, so none of it reaches Qt's own option parser either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(QString::fromUtf8(tessary::layout::kVersion));
    // Lets a Wayland desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tessary.Tessary"));
    // Fusion draws the same everywhere; the window's style sheet then gives its colours exactly.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(tessary::WindowIcon());

    tessary::SdlCuePlayer cues;
    tessary::Form1 window(cues);
    if (!window.Load()) {
        return 1;
    }
    window.show();
    return QApplication::exec();
}
