// Lists the top-level windows that carry a given caption, and their controls, for the tests that
// drive tessary.exe from outside. One line per window, tab-separated, UTF-8:
//   window <class> <visible> <client left> <top> <right> <bottom> <caption>
//   child  <id> <class> <enabled> <visible> <left> <top> <right> <bottom> <text>
//   focus  <id of the control that has the keyboard focus>
//   close  <left> <top> <right> <bottom>   the close button of the title bar
//   foreground <class> <process id> <caption>   the window that takes the keys, whichever it is
// Rectangles are in screen pixels. In texts, \ tab CR LF are written \\ \t \r \n.
//
// With --hold it holds the desktop of the test session instead, until it is ended: Wine closes a
// desktop, and its shell, a second after the last program on it ends, and starts them afresh for
// the next one; held, the desktop is made once, before the first test, and stays. It writes
// "ready" once its own hidden window exists, and so the desktop with it.
//
// With --unelevated PROGRAM [ARGUMENT...] it runs a program with the limited token of the user, as
// Windows runs the programs of an administrator who has not confirmed an elevation prompt (Apps
// and Features starting an uninstaller, say), waits for it and exits with its status.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "frontend/game_window_win32.h"

namespace {

std::string Escaped(const std::wstring& text)
{
    std::string out;
    for (const char c : tessary::WideToUtf8(text)) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// WM_GETTEXT, as controls of another process keep their text to themselves otherwise.
std::wstring TextOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    text.resize(copied);
    return text;
}

void Print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

std::string Numbers(RECT rect)
{
    return std::to_string(rect.left) + '\t' + std::to_string(rect.top) + '\t' + std::to_string(rect.right) + '\t' +
           std::to_string(rect.bottom);
}

BOOL CALLBACK PrintChild(HWND child, LPARAM)
{
    RECT rect;
    GetWindowRect(child, &rect);
    Print("child\t" + std::to_string(GetDlgCtrlID(child)) + '\t' + Escaped(ClassOf(child)) + '\t' +
          (IsWindowEnabled(child) ? "1" : "0") + '\t' + (IsWindowVisible(child) ? "1" : "0") + '\t' +
          Numbers(rect) + '\t' + Escaped(TextOf(child)));
    return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND hwnd, LPARAM caption)
{
    const std::wstring text = TextOf(hwnd);
    if (text != reinterpret_cast<const wchar_t*>(caption)) {
        return TRUE;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    Print("window\t" + Escaped(ClassOf(hwnd)) + '\t' + (IsWindowVisible(hwnd) ? "1" : "0") + '\t' + Numbers(client) +
          '\t' + Escaped(text));
    EnumChildWindows(hwnd, PrintChild, 0);
    // The close button is the title bar's last, one caption button wide.
    TITLEBARINFO titleBar{};
    titleBar.cbSize = sizeof titleBar;
    constexpr int kCloseButton = 5;
    if (GetTitleBarInfo(hwnd, &titleBar) && (titleBar.rgstate[kCloseButton] & STATE_SYSTEM_INVISIBLE) == 0) {
        RECT close = titleBar.rcTitleBar;
        close.left = close.right - GetSystemMetrics(SM_CXSIZE);
        Print("close\t" + Numbers(close));
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &thread) && thread.hwndFocus != nullptr &&
        IsChild(hwnd, thread.hwndFocus)) {
        Print("focus\t" + std::to_string(GetDlgCtrlID(thread.hwndFocus)));
    }
    return TRUE;
}

}  // namespace

int Hold()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"Tessary test session", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "window_probe: no window on the desktop (Windows error %lu)\n", GetLastError());
        return 1;
    }
    Print("ready");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}

int Unelevated(wchar_t** program, int count)
{
    // Words with a blank are quoted, but for the folder an uninstaller is given (_?=), which it
    // reads to the end of its command line as it stands.
    std::wstring commandLine;
    for (int i = 0; i < count; ++i) {
        const std::wstring word = program[i];
        const bool quoted = word.find(L' ') != std::wstring::npos && !word.starts_with(L"_?=");
        commandLine += (i > 0 ? L" " : L"") + (quoted ? L"\"" + word + L"\"" : word);
    }
    HANDLE own = nullptr;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, &own) ||
        !GetTokenInformation(own, TokenElevationType, &type, sizeof type, &size)) {
        std::fprintf(stderr, "window_probe: no token (Windows error %lu)\n", GetLastError());
        return 1;
    }
    // An elevated token is linked to its limited half.
    HANDLE token = own;
    if (type == TokenElevationTypeFull) {
        if (!GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size)) {
            std::fprintf(stderr, "window_probe: no limited token (Windows error %lu)\n", GetLastError());
            return 1;
        }
        token = linked.LinkedToken;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessAsUserW(token, nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process)) {
        std::fprintf(stderr, "window_probe: cannot start %ls (Windows error %lu)\n", commandLine.c_str(),
                     GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}

int main()
{
    _setmode(_fileno(stdout), _O_BINARY);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 2 && std::wstring(arguments[1]) == L"--hold") {
        LocalFree(arguments);
        return Hold();
    }
    if (count > 2 && std::wstring(arguments[1]) == L"--unelevated") {
        const int status = Unelevated(arguments + 2, count - 2);
        LocalFree(arguments);
        return status;
    }
    if (count != 2) {
        std::fputs("usage: window_probe CAPTION | --hold | --unelevated PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    EnumWindows(PrintTopLevel, reinterpret_cast<LPARAM>(arguments[1]));
    if (HWND foreground = GetForegroundWindow(); foreground != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(foreground, &process);
        Print("foreground\t" + Escaped(ClassOf(foreground)) + '\t' + std::to_string(process) + '\t' +
              Escaped(TextOf(foreground)));
    }
    LocalFree(arguments);
    return 0;
}
