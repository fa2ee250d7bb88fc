/*
 * Builds the debug console as a popup with two list boxes, four buttons and a status line, and
 * turns its window messages into calls on the owning DumpContext. Make creates the object and
 * Build the window, where a window property links the handle back to the object for WindowProc. In
 * the other direction the owner's calls become messages to the child controls. WM_DESTROY cuts the
 * link, whoever closed the window.
 */
#include "runtime/log/DumpConsoleWindow.h"

#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"

namespace {

constexpr WPARAM kHitCaption = 2;

// Both list boxes share this id; the code tells them apart by their handles in m_consoles.
constexpr int kConsoleId = 55567;
constexpr int kStatusId = 65535;
// The same numbers are the cases of WM_COMMAND in OnMessage, so change both together.
constexpr int kButtonIds[4] = {572, 573, 595, 5555};
constexpr const char* kButtonTexts[4] = {"Console 1", "Console 2", "Update", "AutoFollow: On"};
constexpr const char* kProperty = "QuorixDumpContext";

HWND MakeChild(const char* windowClass, const char* text, DWORD style, int x, int y, int width, int height,
               HWND parent, int id)
{
    return CreateWindowExA(0, windowClass, text, WS_CHILD | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void SetFont(HWND window, HFONT font)
{
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

std::unique_ptr<DumpConsoleSurface> DumpConsoleWindow::Make(DumpContext& owner)
{
    std::unique_ptr<DumpConsoleWindow> window(new DumpConsoleWindow(owner));
    // On failure the destructor removes whatever Build had already created, child controls
    // included.
    if (!window->Build())
        return nullptr;
    return window;
}

DumpConsoleWindow::~DumpConsoleWindow()
{
    // DestroyWindow sends WM_DESTROY to OnMessage before it returns, while the members are still
    // intact. After a close by the user m_alive is already false and nothing is destroyed twice.
    if (m_alive && IsWindow(m_window))
        DestroyWindow(m_window);
}

bool DumpConsoleWindow::Build()
{
    if (!RegisterWndClass("Quorix_DumpContext_WndClass", CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr))
        return false;
    m_window = CreateWindowExA(0, "Quorix_DumpContext_WndClass", "Quorix v0.1.1.2 - DumpContext",
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX, 50,
                               50, 1000, 603, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        return false;
    // Set before the procedure is replaced, so that WindowProc finds the object from its first
    // message on.
    SetPropA(m_window, kProperty, this);
    SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    m_alive = true;

    RECT client{};
    GetClientRect(m_window, &client);
    // Leaves a margin of 10 at the left, right and bottom, and 42 at the top for the button row: a
    // client area of 998 by 601 gives lists of 978 by 549.
    const int width = client.right - client.left - 20;
    const int height = client.bottom - client.top - 52;
    const DWORD listStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT;
    for (int i = 0; i < 2; ++i) {
        m_consoles[i] = MakeChild("LISTBOX", "", listStyle, 10, 42, width, height, m_window, kConsoleId);
        if (!m_consoles[i])
            return false;
        SetFont(m_consoles[i], m_owner.GetListFont());
    }
    for (int i = 0; i < 4; ++i) {
        // The buttons start at x = 10, 120, 230 and 340; the last ends at 440, just before the
        // status line at 450.
        m_buttons[i] = MakeChild("BUTTON", kButtonTexts[i], WS_VISIBLE | BS_PUSHBUTTON, 10 + 110 * i, 10, 100, 22, m_window,
                                 kButtonIds[i]);
        if (!m_buttons[i])
            return false;
        SetFont(m_buttons[i], m_owner.GetButtonFont());
    }
    m_status = MakeChild("STATIC", "Data unknown...", WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 450, 10, 538,
                         22, m_window, kStatusId);
    if (!m_status)
        return false;
    SetFont(m_status, m_owner.GetButtonFont());
    // Both lists were created hidden in the same place, so one has to be shown here; index 0
    // belongs to the button "Console 1".
    ShowConsole(0);
    ::SetTimer(m_window, 1, 150, nullptr);
    ::SetTimer(m_window, 2, 500, nullptr);
    ::SetTimer(m_window, 3, 2500, nullptr);
    return true;
}

LRESULT CALLBACK DumpConsoleWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* console = static_cast<DumpConsoleWindow*>(GetPropA(window, kProperty));
    // True for messages that arrive after WM_DESTROY has removed the property, such as
    // WM_NCDESTROY.
    if (!console)
        return DefWindowProcA(window, message, wParam, lParam);
    return console->OnMessage(message, wParam, lParam);
}

LRESULT DumpConsoleWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        m_owner.OnTimer(wParam);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 572:
            m_owner.OnConsoleButton(0);
            return 0;
        case 573:
            m_owner.OnConsoleButton(1);
            return 0;
        case 595:
            m_owner.OnUpdateButton();
            return 0;
        case 5555:
            m_owner.OnAutoFollowButton();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Claims the background as erased, because WM_PAINT fills the whole client area; this
        // avoids flicker, and WS_CLIPCHILDREN keeps the fill off the controls.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(m_window, &paint);
        RECT client{};
        GetClientRect(m_window, &client);
        FillSolidRect(dc, client, RGB(255, 160, 50));
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Anywhere in the client area moves the window, as its caption would.
        return SendMessageA(m_window, WM_NCLBUTTONDOWN, kHitCaption, lParam);
    case WM_MOVING:
        InvalidateRect(m_window, nullptr, FALSE);
        break;
    case WM_DESTROY:
        // Keeps the destructor from destroying the window again.
        m_alive = false;
        for (UINT_PTR id = 1; id <= 3; ++id)
            ::KillTimer(m_window, id);
        RemovePropA(m_window, kProperty);
        break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void DumpConsoleWindow::AddString(int console, const CString& line)
{
    SendMessageA(m_consoles[console], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
}

int DumpConsoleWindow::GetCount(int console) const
{
    return static_cast<int>(SendMessageA(m_consoles[console], LB_GETCOUNT, 0, 0));
}

void DumpConsoleWindow::SetTopIndex(int console, int index)
{
    SendMessageA(m_consoles[console], LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void DumpConsoleWindow::ResetContent(int console)
{
    SendMessageA(m_consoles[console], LB_RESETCONTENT, 0, 0);
}

void DumpConsoleWindow::SetRedraw(int console, bool redraw)
{
    // While redraw is off, added lines are not painted; each call with false needs a later one
    // with true.
    SendMessageA(m_consoles[console], WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
}

void DumpConsoleWindow::SetStatusText(const CString& text)
{
    // The figures mostly stay the same: the line is repainted only when they change.
    char shown[256] = {};
    GetWindowTextA(m_status, shown, sizeof shown);
    // At most 255 characters are read back, so a longer text always differs and is set again.
    if (text != shown)
        SetWindowTextA(m_status, text.GetString());
}

void DumpConsoleWindow::ShowConsole(int console)
{
    ShowWindow(m_consoles[console], SW_SHOW);
    // 1 - console picks the other list, so console must be 0 or 1.
    ShowWindow(m_consoles[1 - console], SW_HIDE);
    SetFont(m_buttons[console], m_owner.GetActiveButtonFont());
    SetFont(m_buttons[1 - console], m_owner.GetButtonFont());
}

void DumpConsoleWindow::SetAutoFollowText(const CString& text)
{
    SetWindowTextA(m_buttons[3], text.GetString());
}
