#include "game_window_win32.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "core/failure.h"
#include "core/list_file.h"
#include "frontend/resource_ids_win32.h"
#include "frontend/window_layout.h"

namespace tessary {

void ReportFailure(const FailureBox& box, HWND owner, const std::string& message)
{
    // One line, so that whoever ran the program can read the cause even without the box.
    std::fprintf(stderr, "tessary: %s\n", message.c_str());
    std::fflush(stderr);
    box(owner, message);
}

void ShowFailureBox(HWND owner, const std::string& message)
{
    MessageBoxW(owner, Utf8ToWide(message).c_str(), Utf8ToWide(layout::kWindowCaption).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

namespace {

// A failed call of the system, in the system's own words, for the failure that it ends the game with.
std::runtime_error SystemFailure(const std::string& what)
{
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' ||
                              words.back() == L'.')) {
        words.pop_back();
    }
    if (error == ERROR_SUCCESS) {
        return std::runtime_error(what);  // refused without a reason, as a hook may
    }
    return std::runtime_error(what + " (Windows error " + std::to_string(error) +
                              (words.empty() ? "" : ": " + WideToUtf8(words)) + ")");
}

constexpr wchar_t kClassName[] = L"Tessary.Form1";
// Command1(i) has the id kCommand1Id + i. All ids stay clear of IDOK and IDCANCEL, which the
// dialog keys (Enter, Escape) send to the window.
constexpr int kText1Id = 100;
constexpr int kCommand2Id = 101;
constexpr int kCommand1Id = 1000;
// A fixed single border: no sizing frame and no maximise box, as the layout does not follow the
// window's size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;
// The buttons of the grid overlap their neighbours; clipping keeps each one's painting to the
// part of it that is in view.
constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;

COLORREF ColorOf(layout::Rgb rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

int WindowDpi(HWND hwnd)
{
    // GetDpiForWindow exists from Windows 10 1607 on; before it, one DPI holds for the session.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(hwnd); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int Scale(int pixels, int dpi)
{
    return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI);
}

// Edges are scaled rather than sizes, so that neighbours stay as close as the layout puts them.
RECT ScaledBounds(layout::Rect twips, int dpi)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    return {Scale(pixels.left, dpi), Scale(pixels.top, dpi), Scale(pixels.left + pixels.width, dpi),
            Scale(pixels.top + pixels.height, dpi)};
}

bool FontFamilyInstalled(const std::wstring& family)
{
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) -> int {
            *reinterpret_cast<bool*>(flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The average character width of a font at its height, measured at a large size so that the
// rounding to whole pixels does not count.
double AverageCharWidth(LOGFONTW description)
{
    constexpr LONG kMeasuringHeight = 2048;
    const double height = std::abs(description.lfHeight);
    description.lfHeight = -kMeasuringHeight;
    HFONT font = CreateFontIndirectW(&description);
    HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return metrics.tmAveCharWidth * height / kMeasuringHeight;
}

HFONT CreateLayoutFont(const layout::Font& font, int dpi)
{
    LOGFONTW description{};
    description.lfHeight = -static_cast<LONG>(std::lround(font.points * dpi / 72.0));
    description.lfWeight = font.weight;
    description.lfCharSet = DEFAULT_CHARSET;
    const bool narrowed = !FontFamilyInstalled(Utf8ToWide(font.family));
    const std::wstring family = Utf8ToWide(narrowed ? layout::kNarrowedFontFamily : font.family);
    wcsncpy(description.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    if (narrowed) {
        // GDI scales a font's letters by lfWidth over its own average character width.
        description.lfWidth = std::lround(layout::kNarrowedWidth * AverageCharWidth(description));
    }
    return CreateFontIndirectW(&description);
}

// Registers the window's class once per process.
void RegisterFormClass(HINSTANCE instance, WNDPROC windowProc)
{
    // A registration that fails throws, and the next window tries again.
    static const bool registered = [&] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = instance;
        // Null where the executable carries no icon, as the test programs do; the system's is shown.
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TESSARY_ICON), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                          LR_SHARED));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TESSARY_ICON), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kClassName;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            throw SystemFailure("the game's window could not be registered with Windows");
        }
        return true;
    }();
    static_cast<void>(registered);
}

}  // namespace

// The fonts and brushes of the window, made for its DPI, and freed after the controls that use them.
struct Form1::Gdi {
    explicit Gdi(int dpi)
        : text1Font(CreateLayoutFont(layout::kText1Font, dpi)),
          command1Font(CreateLayoutFont(layout::kCommand1Font, dpi)),
          command2Font(CreateLayoutFont(layout::kCommand2Font, dpi)),
          formBrush(CreateSolidBrush(ColorOf(layout::kFormBackground))),
          text1Brush(CreateSolidBrush(ColorOf(layout::kText1Background))),
          command1Brush(CreateSolidBrush(ColorOf(layout::kCommand1Background))),
          command2Brush(CreateSolidBrush(ColorOf(layout::kCommand2Background)))
    {
    }
    ~Gdi()
    {
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(text1Font), static_cast<HGDIOBJ>(command1Font),
                               static_cast<HGDIOBJ>(command2Font), static_cast<HGDIOBJ>(formBrush),
                               static_cast<HGDIOBJ>(text1Brush), static_cast<HGDIOBJ>(command1Brush),
                               static_cast<HGDIOBJ>(command2Brush)}) {
            DeleteObject(object);
        }
    }
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;

    bool Complete() const
    {
        return text1Font != nullptr && command1Font != nullptr && command2Font != nullptr && formBrush != nullptr &&
               text1Brush != nullptr && command1Brush != nullptr && command2Brush != nullptr;
    }

    HFONT text1Font;
    HFONT command1Font;
    HFONT command2Font;
    HBRUSH formBrush;
    HBRUSH text1Brush;
    HBRUSH command1Brush;
    HBRUSH command2Brush;
};

Form1::Form1(CuePlayer& cues, std::filesystem::path itemFile, FailureBox failureBox)
    : failureBox_(std::move(failureBox)), game_(*this, cues, std::make_unique<ListFile>(std::move(itemFile)))
{
    // A window that cannot be made ends the game as any other failure does, before the load.
    Attempt([this] { Create(); });
}

void Form1::Create()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, WindowProc);
    const std::wstring caption = Utf8ToWide(layout::kWindowCaption);
    if (CreateWindowExW(kFormExStyle, kClassName, caption.c_str(), kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this) == nullptr) {
        throw SystemFailure("the game's window could not be created");
    }
    // WM_NCCREATE has set hwnd_.
    assert(hwnd_ != nullptr);

    dpi_ = WindowDpi(hwnd_);
    gdi_ = std::make_unique<Gdi>(dpi_);
    if (!gdi_->Complete()) {
        throw SystemFailure("the fonts and colours of the game's window could not be made");
    }

    const RECT client = ScaledBounds(layout::kClient, dpi_);
    RECT frame = client;
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    CreateControls();
}

Form1::~Form1()
{
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

HWND Form1::CreateControl(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, int id, RECT bounds)
{
    HWND control = CreateWindowExW(extendedStyle, windowClass, L"", style, bounds.left, bounds.top,
                                   bounds.right - bounds.left, bounds.bottom - bounds.top, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (control == nullptr) {
        throw SystemFailure("a button or box of the game's window could not be created");
    }
    return control;
}

void Form1::CreateControls()
{
    // Controls are created in their tab order, which is the order the tab key follows.
    static_assert(layout::kText1TabIndex == 0 && layout::Command1TabIndex(1) == 1 &&
                  layout::kCommand2TabIndex == ItemCount + 1);
    text1_ = CreateControl(L"EDIT", kControlStyle | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE,
                           kText1Id, ScaledBounds(layout::kText1, dpi_));
    SendMessageW(text1_, WM_SETFONT, reinterpret_cast<WPARAM>(gdi_->text1Font), FALSE);

    for (Index index = 1; index <= ItemCount; ++index) {
        HWND button = CreateControl(L"BUTTON", kControlStyle | BS_OWNERDRAW, 0, kCommand1Id + index,
                                    ScaledBounds(layout::Command1(index), dpi_));
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(gdi_->command1Font), FALSE);
        command1_[Slot(index)] = button;
    }

    command2_ = CreateControl(L"BUTTON", kControlStyle | BS_OWNERDRAW, 0, kCommand2Id,
                              ScaledBounds(layout::kCommand2, dpi_));
    SendMessageW(command2_, WM_SETFONT, reinterpret_cast<WPARAM>(gdi_->command2Font), FALSE);
    if (!SetWindowTextW(command2_, Utf8ToWide(layout::kResetCaption).c_str())) {
        throw SystemFailure("the reset button could not show its caption");
    }
}

HWND Form1::Command1(Index index) const
{
    assert(IsItemIndex(index));
    return command1_[Slot(index)];
}

template <typename Operation>
bool Form1::Attempt(Operation operation)
{
    try {
        operation();
        return true;
    } catch (...) {
        Fail(DescribeFailure(std::current_exception(), game_.ListName()));
        return false;
    }
}

bool Form1::Load()
{
    // Without its window, the game has already been ended and reported.
    return hwnd_ != nullptr && Attempt([this] { game_.StartGame(); });
}

void Form1::Show()
{
    assert(hwnd_ != nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
}

int Form1::Run()
{
    MSG message;
    // The window is destroyed from within a dispatch (closed, or ended by a failure), so the loop
    // ends as soon as that dispatch returns.
    while (hwnd_ != nullptr) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            break;  // WM_QUIT
        }
        if (got == -1) {
            Attempt([] { throw SystemFailure("the game's window could not take its next event"); });
            break;
        }
        // Under the dialog manager a multi-line edit closes its parent on Escape; the record box
        // is no dialog's text, and Escape must not end a game.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && message.hwnd == text1_) {
            continue;
        }
        // The dialog manager gives the tab key, the arrow keys and the space bar their usual
        // meaning among the controls.
        if (!IsDialogMessageW(hwnd_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return exitStatus_;
}

void Form1::Command1Click(Index index)
{
    Attempt([this, index] { game_.JudgeClick(index); });
}

void Form1::Command2Click()
{
    Attempt([this] { game_.ResetGame(); });
}

void Form1::Fail(const std::string& message)
{
    exitStatus_ = 1;
    ReportFailure(failureBox_, hwnd_ != nullptr && IsWindowVisible(hwnd_) ? hwnd_ : nullptr, message);
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

ItemName Form1::GetItemCaption(Index index) const
{
    assert(IsItemIndex(index));
    return captions_[Slot(index)];
}

void Form1::SetItemCaption(Index index, const ItemName& text)
{
    // A window text ends at a NUL; the reader refuses a list that holds one.
    assert(text.find('\0') == std::string::npos);
    HWND button = Command1(index);
    captions_[Slot(index)] = text;
    // A single "&" would make the next character a keyboard shortcut that picks this button, as
    // the dialog keys take it; doubled, it is shown as itself.
    std::wstring shown;
    for (const wchar_t c : Utf8ToWide(text)) {
        if (c == L'&') {
            shown += L'&';
        }
        shown += c;
    }
    if (!SetWindowTextW(button, shown.c_str())) {
        throw SystemFailure("an item button could not show its name");
    }
    InvalidateRect(button, nullptr, FALSE);
}

void Form1::SetItemEnabled(Index index, bool enabled)
{
    HWND button = Command1(index);
    // A disabled button cannot keep the focus: it moves on to the next control in tab order, so
    // the keyboard player goes on from where the pick was.
    if (!enabled && GetFocus() == button) {
        SetFocus(GetNextDlgTabItem(hwnd_, button, FALSE));
    }
    EnableWindow(button, enabled ? TRUE : FALSE);
}

std::string Form1::GetRecordText() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(text1_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(text1_, text.data(), static_cast<int>(text.size()))));
    return WideToUtf8(text);
}

void Form1::SetRecordText(const std::string& text)
{
    assert(text.find('\0') == std::string::npos);
    if (!SetWindowTextW(text1_, Utf8ToWide(text).c_str())) {
        throw SystemFailure("the record box could not show the record");
    }
    // The newest names are at the end; keep them in view once the record outgrows the box.
    const LPARAM end = GetWindowTextLengthW(text1_);
    SendMessageW(text1_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(text1_, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK Form1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT Form1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // An owner-drawn button reports the second click of a double click apart: a click all the same.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED) {
            const int id = LOWORD(wParam);
            if (IsItemIndex(id - kCommand1Id)) {
                Command1Click(static_cast<Index>(id - kCommand1Id));
            } else if (id == kCommand2Id) {
                Command2Click();
            }
        }
        return 0;
    case WM_DRAWITEM:
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:  // a read-only edit control asks with this one
        if (reinterpret_cast<HWND>(lParam) == text1_) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ColorOf(layout::kText1Foreground));
            SetBkColor(dc, ColorOf(layout::kText1Background));
            return reinterpret_cast<LRESULT>(gdi_->text1Brush);
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, gdi_->formBrush);
        return 1;
    }
    case WM_NEXTDLGCTL: {
        // The record box, being multi-line, takes the tab key itself and hands it on with this
        // message, as it would in a dialog box.
        HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                          : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (target != nullptr) {
            SetFocus(target);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            lastFocus_ = focus != nullptr && IsChild(hwnd_, focus) ? focus : nullptr;
        }
        break;  // activation then focuses the window, and so the control
    case WM_SETFOCUS: {
        HWND target = lastFocus_ != nullptr && IsWindowEnabled(lastFocus_) ? lastFocus_ : nullptr;
        // At first the focus is on the first item button that can take it.
        SetFocus(target != nullptr ? target : GetNextDlgTabItem(hwnd_, text1_, FALSE));
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = text1_ = command2_ = lastFocus_ = nullptr;
        command1_.fill(nullptr);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Form1::DrawButton(const DRAWITEMSTRUCT& item) const
{
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    HDC dc = item.hDC;
    RECT face = item.rcItem;

    FillRect(dc, &face, item.CtlID == kCommand2Id ? gdi_->command2Brush : gdi_->command1Brush);
    // A picked button lies flat, so the board shows at a glance what is left.
    DrawEdge(dc, &face, disabled ? BDR_SUNKENOUTER : pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);

    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()))));
    if (pressed) {
        OffsetRect(&face, 1, 1);
    }
    const int savedState = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    // A doubled "&" is drawn as one, and a name too wide ends in an ellipsis.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &face,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    RestoreDC(dc, savedState);

    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace tessary
