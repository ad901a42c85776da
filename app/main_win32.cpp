// The program's start on Windows: the window, its load, the event loop. No command line is read.
#include <windows.h>

#include "frontend/game_window_win32.h"
#include "frontend/sound_cues_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    tessary::WinmmCuePlayer cues;
    tessary::Form1 form(cues);
    // A failed load has been shown to the player already; the window never appears.
    if (!form.Load()) {
        return 1;
    }
    form.Show();
    return form.Run();
}
