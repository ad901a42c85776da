// The program's start on Windows: the command line, the window, its load, the event loop. A file
// dropped onto the program arrives as its one argument.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/failure.h"
#include "frontend/game_window_win32.h"
#include "frontend/sound_cues_win32.h"
#include "frontend/window_layout.h"

namespace {

// The command line after the program's name, as Windows splits it.
std::vector<std::filesystem::path> Arguments()
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) {
        throw std::runtime_error("the command line could not be read (Windows error " + std::to_string(GetLastError()) +
                                 ")");
    }
    std::vector<std::filesystem::path> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(words[i]);
    }
    LocalFree(words);
    return arguments;
}

// A windowed program has no console: what a terminal would print is shown in a box, and written to
// the stream too for whoever redirected it.
void ShowText(const std::string& text, UINT icon, std::FILE* stream)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    MessageBoxW(nullptr, tessary::Utf8ToWide(text).c_str(), tessary::Utf8ToWide(tessary::layout::kWindowCaption).c_str(),
                MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    tessary::CommandLine command;
    try {
        command = tessary::ParseCommandLine(Arguments());
    } catch (...) {
        // Before there is a window (the program's own folder not found, say): worded and told as
        // the window tells its failures, for the list it would have read.
        tessary::ReportFailure(tessary::ShowFailureBox, nullptr,
                               tessary::DescribeFailure(std::current_exception(), "data.txt"));
        return 1;
    }
    switch (command.action) {
    case tessary::CommandLine::Action::ShowHelp:
        ShowText(tessary::UsageText(), MB_ICONINFORMATION, stdout);
        return 0;
    case tessary::CommandLine::Action::ShowVersion:
        ShowText(tessary::VersionText(), MB_ICONINFORMATION, stdout);
        return 0;
    case tessary::CommandLine::Action::Misuse:
        ShowText("tessary: " + command.problem + "\n" + tessary::UsageText(), MB_ICONERROR, stderr);
        return 2;
    case tessary::CommandLine::Action::Play:
        break;
    }

    tessary::WinmmCuePlayer cues;
    tessary::Form1 form(cues, command.itemFile);
    // A window that could not be made, or a failed load, has been shown to the player already; the
    // window never appears.
    if (!form.Load()) {
        return 1;
    }
    form.Show();
    return form.Run();
}
