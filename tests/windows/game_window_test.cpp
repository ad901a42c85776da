// The Win32 window in this process: its layout, styles, fonts and tab order, what it keeps for
// the game, how its buttons reach the game, and how a failure ends it.
#include "frontend/game_window_win32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/list_file.h"
#include "core/paths.h"
#include "frontend/window_layout.h"
#include "tests/core/fakes.h"

// RECT lives in the global namespace, where the test framework looks for these.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const RECT& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::FakeWindow;
using testing::SampleNames;
using testing::TempDir;

struct Failure {
    HWND owner;
    std::string message;
};

// While it lives, the system refuses this thread a window of one class, after letting a number of
// them be made, as a system out of window handles or desktop heap would: a computer-based training
// hook vetoes the creation before the window exists.
class WindowVeto {
public:
    WindowVeto(std::wstring windowClass, int allowed) : windowClass_(std::move(windowClass)), allowed_(allowed)
    {
        active_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~WindowVeto()
    {
        UnhookWindowsHookEx(hook_);
        active_ = nullptr;
    }
    WindowVeto(const WindowVeto&) = delete;
    WindowVeto& operator=(const WindowVeto&) = delete;

    bool Installed() const { return hook_ != nullptr; }
    int Vetoed() const { return vetoed_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM window, LPARAM details)
    {
        if (code == HCBT_CREATEWND && active_ != nullptr) {
            const wchar_t* name = reinterpret_cast<CBT_CREATEWNDW*>(details)->lpcs->lpszClass;
            // A class may be named by its atom, which is no string.
            if (!IS_INTRESOURCE(name) && _wcsicmp(name, active_->windowClass_.c_str()) == 0 &&
                active_->allowed_-- <= 0) {
                ++active_->vetoed_;
                return 1;
            }
        }
        return CallNextHookEx(nullptr, code, window, details);
    }

    static inline WindowVeto* active_ = nullptr;
    std::wstring windowClass_;
    int allowed_;
    int vetoed_ = 0;
    HHOOK hook_ = nullptr;
};

// A window over a fresh item file of the sample names, with the cues and failures it reports.
class Form1Test : public ::testing::Test {
protected:
    Form1Test() : itemFile_(temp_.Write("data.txt", CrlfLines(SampleNames()))) {}

    Form1& Form()
    {
        if (!form_) {
            form_.emplace(cues_, itemFile_, [this](HWND owner, const std::string& message) {
                failures_.push_back({owner, message});
            });
        }
        return *form_;
    }

    std::vector<std::string> Cues() const
    {
        std::vector<std::string> cues;
        for (const auto& call : cues_.calls) {
            if (call.starts_with("PlayCue ")) {
                cues.push_back(call.substr(8));
            }
        }
        return cues;
    }

    // The rectangle of a control in its parent's client coordinates.
    static RECT ClientBounds(HWND control)
    {
        RECT bounds;
        GetWindowRect(control, &bounds);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
        return bounds;
    }

    // The layout's rectangle in pixels at 96 DPI, scaled to the window's DPI.
    static RECT Expected(layout::Rect twips, int dpi)
    {
        const layout::Rect pixels = layout::ToPixels(twips);
        const auto scale = [dpi](int value) { return MulDiv(value, dpi, 96); };
        return {scale(pixels.left), scale(pixels.top), scale(pixels.left + pixels.width),
                scale(pixels.top + pixels.height)};
    }

    static LOGFONTW FontOf(HWND control)
    {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        return font;
    }

    TempDir temp_;
    std::filesystem::path itemFile_;
    FakeWindow cues_;
    std::vector<Failure> failures_;
    std::optional<Form1> form_;
};

TEST_F(Form1Test, PlacesEveryControlByTheSharedLayoutAtTheWindowsDpi)
{
    Form1& form = Form();
    const int dpi = form.Dpi();
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client, Expected(layout::kClient, dpi));
    EXPECT_EQ(ClientBounds(form.Text1()), Expected(layout::kText1, dpi));
    EXPECT_EQ(ClientBounds(form.Command2()), Expected(layout::kCommand2, dpi));
    for (Index index = 1; index <= ItemCount; ++index) {
        EXPECT_EQ(ClientBounds(form.Command1(index)), Expected(layout::Command1(index), dpi)) << "Command1 " << index;
    }
    if (dpi == 96) {
        EXPECT_EQ(client.right, 501);
        EXPECT_EQ(client.bottom, 337);
    }
}

TEST_F(Form1Test, IsACaptionedFixedWindowCentredOnTheScreen)
{
    HWND hwnd = Form().Handle();
    wchar_t caption[64] = {};
    GetWindowTextW(hwnd, caption, 64);
    EXPECT_STREQ(caption, L"Tessary - Varrow");

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border must not resize";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "shown only after the load";

    RECT window;
    GetWindowRect(hwnd, &window);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
}

TEST_F(Form1Test, TabGoesFromTheRecordBoxThroughTheItemsToResetAndRoundAgain)
{
    Form1& form = Form();
    std::vector<HWND> expected{form.Text1()};
    for (Index index = 1; index <= ItemCount; ++index) {
        expected.push_back(form.Command1(index));
    }
    expected.push_back(form.Command2());
    expected.push_back(form.Text1());

    std::vector<HWND> visited{form.Text1()};
    for (std::size_t step = 1; step < expected.size(); ++step) {
        visited.push_back(GetNextDlgTabItem(form.Handle(), visited.back(), FALSE));
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(Form1Test, RecordBoxIsAReadOnlyWrappingTextBox)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(Form().Text1(), GWL_STYLE));
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_FALSE(style & (ES_AUTOHSCROLL | WS_HSCROLL)) << "long text must wrap";
}

TEST_F(Form1Test, UsesTheLayoutFontsAndRecordColours)
{
    Form1& form = Form();
    const auto height = [&form](double points) { return -std::lround(points * form.Dpi() / 72.0); };
    const LOGFONTW text1 = FontOf(form.Text1());
    const LOGFONTW item = FontOf(form.Command1(1));
    const LOGFONTW reset = FontOf(form.Command2());
    EXPECT_EQ(text1.lfHeight, height(layout::kText1Font.points));
    EXPECT_EQ(text1.lfWeight, layout::kText1Font.weight);
    EXPECT_EQ(item.lfHeight, height(layout::kCommand1Font.points));
    EXPECT_EQ(reset.lfHeight, height(layout::kCommand2Font.points));
    EXPECT_EQ(reset.lfWeight, 700);
    for (const LOGFONTW& font : {text1, item, reset}) {
        const std::wstring face = font.lfFaceName;
        // Arial where Arial Narrow is missing, narrowed to its widths.
        EXPECT_TRUE((face == L"Arial Narrow" && font.lfWidth == 0) || (face == L"Arial" && font.lfWidth > 0))
            << WideToUtf8(face) << " " << font.lfWidth;
    }

    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(form.Text1())));
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof fill, &fill);
    EXPECT_EQ(fill.lbColor, RGB(128, 128, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(128, 128, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(192, 255, 255));
    DeleteDC(dc);
}

// Under Wine, which has no Arial Narrow but has its metric twin, Liberation Sans Narrow: every
// sample name fits its button, and the names take the room Arial Narrow would give them, give or
// take the rounding of each letter's advance to whole pixels (a face of Arial's width takes 18% more).
TEST_F(Form1Test, SampleNamesFitTheirButtonsWithoutArialNarrow)
{
    HWND button = Form().Command1(1);
    LOGFONTW font = FontOf(button);
    if (std::wstring(font.lfFaceName) == L"Arial Narrow") {
        GTEST_SKIP() << "Arial Narrow is installed";
    }
    LOGFONTW twin = font;
    twin.lfWidth = 0;
    wcscpy(twin.lfFaceName, L"Liberation Sans Narrow");
    HFONT shown = CreateFontIndirectW(&font);
    HFONT narrow = CreateFontIndirectW(&twin);
    HDC dc = CreateCompatibleDC(nullptr);
    const auto width = [dc](HFONT face, const std::string& text) {
        SelectObject(dc, face);
        const std::wstring wide = Utf8ToWide(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return size.cx;
    };
    // Inside the button's raised edge, two pixels a side.
    RECT inside;
    GetClientRect(button, &inside);
    InflateRect(&inside, -2, -2);

    ItemNames names;
    ListFile sample(DefaultItemFilePath());
    LoadItemList(names, sample);
    long shownTotal = 0;
    long narrowTotal = 0;
    for (const ItemName& name : names) {
        EXPECT_LE(width(shown, name), inside.right - inside.left) << name << " is cut";
        shownTotal += width(shown, name);
        narrowTotal += width(narrow, name);
    }
    EXPECT_LE(shownTotal, 1.05 * narrowTotal);
    EXPECT_GE(shownTotal, 0.9 * narrowTotal);
    DeleteDC(dc);
    DeleteObject(shown);
    DeleteObject(narrow);
}

TEST_F(Form1Test, KeepsCaptionsAndRecordExactlyAsGiven)
{
    Form1& form = Form();
    const std::string name = "Caf\xC3\xA9 & \xE2\x98\x83 \xF0\x9F\x8E\xB2";  // beyond the BMP, and an ampersand
    form.SetItemCaption(5, name);
    EXPECT_EQ(form.GetItemCaption(5), name);
    wchar_t shown[32] = {};
    GetWindowTextW(form.Command1(5), shown, 32);
    // The ampersand doubled, as a window text holds one that is no keyboard shortcut.
    EXPECT_EQ(WideToUtf8(shown), "Caf\xC3\xA9 && \xE2\x98\x83 \xF0\x9F\x8E\xB2");

    form.SetRecordText(name + ", ");
    EXPECT_EQ(form.GetRecordText(), name + ", ");

    form.SetItemEnabled(5, false);
    EXPECT_FALSE(IsWindowEnabled(form.Command1(5)));
    form.SetItemEnabled(5, true);
    EXPECT_TRUE(IsWindowEnabled(form.Command1(5)));
}

// With "AT&T" on a button, a T typed on the board picks nothing.
TEST_F(Form1Test, AnAmpersandInANameMakesNoKeyboardShortcut)
{
    Form1& form = Form();
    ASSERT_TRUE(form.Load());
    form.Show();
    form.SetItemCaption(5, "AT&T");
    SetFocus(form.Command1(3));
    MSG typed{form.Command1(3), WM_CHAR, L'T', 0x00140001, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(form.Handle(), &typed));
    EXPECT_EQ(Cues(), std::vector<std::string>{});
    EXPECT_EQ(form.GetRecordText(), "");
}

TEST_F(Form1Test, AFocusedButtonHandsTheFocusOnWhenDisabled)
{
    Form1& form = Form();
    form.Show();
    SetFocus(form.Command1(3));
    form.SetItemEnabled(3, false);
    EXPECT_EQ(GetFocus(), form.Command1(4));
}

TEST_F(Form1Test, ButtonClicksReachTheGame)
{
    Form1& form = Form();
    ASSERT_TRUE(form.Load());
    Index first = 0;
    for (Index index = 1; index <= ItemCount; ++index) {
        if (form.GetItemCaption(index) == "Name1") {
            first = index;
        }
    }
    ASSERT_NE(first, 0);
    const Index other = first == 1 ? 2 : 1;

    SendMessageW(form.Command1(other), BM_CLICK, 0, 0);
    // The second click of a double click comes as a message of its own, and counts all the same.
    SendMessageW(form.Command1(other), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    SendMessageW(form.Command1(first), BM_CLICK, 0, 0);
    EXPECT_EQ(form.GetRecordText(), "Name1, ");
    EXPECT_EQ(form.GetItemCaption(first), "");
    EXPECT_FALSE(IsWindowEnabled(form.Command1(first)));

    SendMessageW(form.Command2(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.GetRecordText(), "");
    EXPECT_EQ(Cues(), (std::vector<std::string>{"Explode", "Explode", "Chime", "Horn"}));
    EXPECT_TRUE(failures_.empty());
}

TEST_F(Form1Test, ALoadFailureIsReportedAndTheWindowNeverShows)
{
    std::filesystem::remove(itemFile_);
    Form1& form = Form();
    EXPECT_FALSE(form.Load());
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].owner, nullptr);
    EXPECT_NE(failures_[0].message.find("not found"), std::string::npos) << failures_[0].message;
    EXPECT_NE(failures_[0].message.find(PathText(itemFile_)), std::string::npos) << failures_[0].message;
    EXPECT_EQ(form.Handle(), nullptr) << "the window is gone";
}

TEST_F(Form1Test, AResetFailureEndsTheRunningGameWithStatusOne)
{
    Form1& form = Form();
    ASSERT_TRUE(form.Load());
    form.Show();
    HWND hwnd = form.Handle();
    // A shrunk list: a reset reads it as the start would, keeping nothing of the earlier one.
    temp_.Write("data.txt", CrlfLines(SampleNames(10)));
    PostMessageW(form.Command2(), BM_CLICK, 0, 0);

    EXPECT_EQ(form.Run(), 1);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].owner, hwnd) << "the message belongs to the window it ends";
    EXPECT_NE(failures_[0].message.find("holds 10 names"), std::string::npos) << failures_[0].message;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Form1Test, AFailureOfAnyKindEndsTheGameTheSameWay)
{
    struct NoMemoryForTheHorn : CuePlayer {
        void PlayCue(SoundCue cue) override
        {
            if (cue == SoundCue::Horn) {
                throw std::bad_alloc();
            }
        }
    } cues;
    Form1 form(cues, itemFile_, [this](HWND owner, const std::string& message) { failures_.push_back({owner, message}); });
    ASSERT_TRUE(form.Load());
    form.Show();
    PostMessageW(form.Command2(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.Run(), 1);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].message, "not enough memory to read the item file " + PathText(itemFile_));
}

TEST_F(Form1Test, AWindowThatCannotBeCreatedIsReportedAndEndsWithStatusOne)
{
    WindowVeto veto(L"Tessary.Form1", 0);
    ASSERT_TRUE(veto.Installed());
    Form1& form = Form();
    EXPECT_EQ(veto.Vetoed(), 1);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].owner, nullptr);
    EXPECT_NE(failures_[0].message.find("the game's window could not be created"), std::string::npos)
        << failures_[0].message;
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_FALSE(form.Load()) << "no game without its window";
    EXPECT_EQ(form.Run(), 1);
    EXPECT_EQ(failures_.size(), 1u) << "reported once";
    EXPECT_TRUE(Cues().empty());
}

TEST_F(Form1Test, AControlThatCannotBeCreatedTakesTheWindowWithIt)
{
    std::optional<WindowVeto> veto;
    veto.emplace(L"BUTTON", 30);
    Form1& form = Form();
    veto.reset();
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_NE(failures_[0].message.find("could not be created"), std::string::npos) << failures_[0].message;
    EXPECT_EQ(form.Handle(), nullptr) << "the window is gone";
    EXPECT_FALSE(form.Load());
    EXPECT_EQ(form.Run(), 1);
    EXPECT_EQ(failures_.size(), 1u);
}

TEST_F(Form1Test, EscapeInTheRecordBoxLeavesTheGameRunning)
{
    Form1& form = Form();
    ASSERT_TRUE(form.Load());
    form.Show();
    form.SetRecordText("Name1, ");
    SetFocus(form.Text1());
    PostMessageW(form.Text1(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(form.Text1(), WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
    // Ends the run once the keys, and whatever they posted, have long been handled.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });

    EXPECT_EQ(form.Run(), 0);
    KillTimer(nullptr, timer);
    ASSERT_NE(form.Handle(), nullptr) << "Escape closed the window";
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.GetRecordText(), "Name1, ");
}

TEST_F(Form1Test, ClosingTheWindowEndsTheRunWithStatusZero)
{
    Form1& form = Form();
    ASSERT_TRUE(form.Load());
    form.Show();
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form.Run(), 0);
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_TRUE(failures_.empty());
}

}  // namespace
}  // namespace tessary
