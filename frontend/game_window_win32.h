// The game's one window on Windows, built on the Win32 API: the record box Text1, the reset button
// Command2 and the grid of item buttons Command1(1..ItemCount), placed by the shared layout at 96
// DPI and scaled to the window's DPI. It owns the game, passes it the three events and shows what
// the game tells it; the rules are all in the game.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/game.h"
#include "core/paths.h"
#include "core/text_encoding.h"

namespace tessary {

// Shows the player a failure and returns once the player has seen it. owner may be null.
using FailureBox = std::function<void(HWND owner, const std::string& message)>;

// A modal message box with the window's caption and the error icon.
void ShowFailureBox(HWND owner, const std::string& message);

// Tells whoever ran the program of a failure that ends it: one line "tessary: <message>" on
// standard error, then the box.
void ReportFailure(const FailureBox& box, HWND owner, const std::string& message);

class Form1 final : public GameView {
public:
    // Creates the window and its controls, hidden. cues must outlive the window; itemFile is read
    // at the load and at every reset. A window that cannot be created is reported as a failure:
    // Handle() is then null, Load() returns false and Run() returns 1.
    explicit Form1(CuePlayer& cues, std::filesystem::path itemFile = DefaultItemFilePath(),
                   FailureBox failureBox = ShowFailureBox);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The load event, before the window is first shown: deals the first board. On a failure it
    // reports it, destroys the window and returns false.
    bool Load();
    void Show();
    // Runs the event loop until the window is closed. Returns the program's exit status: 0, or 1
    // when a failure ended the game.
    int Run();

    ItemName GetItemCaption(Index index) const override;
    void SetItemCaption(Index index, const ItemName& text) override;
    void SetItemEnabled(Index index, bool enabled) override;
    std::string GetRecordText() const override;
    void SetRecordText(const std::string& text) override;

    // Null once the window is destroyed.
    HWND Handle() const { return hwnd_; }
    HWND Text1() const { return text1_; }
    HWND Command2() const { return command2_; }
    HWND Command1(Index index) const;
    // The dots per inch the layout was scaled to.
    int Dpi() const { return dpi_; }

private:
    struct Gdi;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Creates the window and its controls; throws when the system refuses any of them.
    void Create();
    void CreateControls();
    HWND CreateControl(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, int id, RECT bounds);
    void Command1Click(Index index);
    void Command2Click();
    // The edge of every event handler that calls the game: runs the operation and, should it fail
    // in any way, tells the player and ends the program. True when it did not fail.
    template <typename Operation>
    bool Attempt(Operation operation);
    // Reports the failure (ReportFailure) and ends the program with status 1.
    void Fail(const std::string& message);
    void DrawButton(const DRAWITEMSTRUCT& item) const;

    FailureBox failureBox_;
    Game game_;
    HWND hwnd_ = nullptr;
    HWND text1_ = nullptr;
    HWND command2_ = nullptr;
    std::array<HWND, ItemCount> command1_{};
    // The captions as the game gave them; a button shows them as best its font can.
    ItemNames captions_;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    int exitStatus_ = 0;
    HWND lastFocus_ = nullptr;
    std::unique_ptr<Gdi> gdi_;
};

}  // namespace tessary
