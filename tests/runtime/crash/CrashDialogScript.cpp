/*
 * Plays a list of step words into the crash dialogs, with no user present. The constructor stores
 * the steps, installs the object as the desktop and starts a thread that looks for crash dialogs
 * and puts a timer on each new one. The timer's TakeStep performs one step per tick, and because
 * the list and its position are shared, a script carries on from one dialog into the next. What
 * happens is printed as "key: value" lines for the calling test to search.
 */
#include "tests/runtime/crash/CrashDialogScript.h"

#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDialog.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/crash/dialogs/CrashDialogServices.h"
#include "runtime/crash/dialogs/CrashDialogTemplates.h"
#include "runtime/crash/dialogs/DisassemblyList.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

namespace templates = CrashDialogTemplates;

std::vector<std::string> g_steps;
// Index of the next step. It is never reset, so a step runs once, whichever dialog is active.
size_t g_next = 0;

// One line per fact: line breaks inside a text are shown escaped.
void Print(const char* key, const std::string& value)
{
    std::string line = key;
    line += ": ";
    // Readers split the output at newlines, so a value must stay on one line: "a\r\nb" comes out
    // as a\r\nb with visible backslashes.
    for (const char c : value)
        line += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("%s\n", line.c_str());
}

std::string Text(HWND window)
{
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void PrintList(const char* key, HWND list)
{
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char item[512] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        Print(key, item);
    }
}

// Rows of the list's right edge, where no text reaches, in the fault's colour.
int FaultRows(HWND list)
{
    // Has the dialog paint first, since the count below reads pixels that were really drawn.
    UpdateWindow(GetParent(list));
    RECT client{};
    GetClientRect(list, &client);
    const HDC dc = GetDC(list);
    int rows = 0;
    for (int y = 0; y < client.bottom; ++y)
        rows += GetPixel(dc, client.right - 3, y) == DisassemblyList::kFaultColor;
    ReleaseDC(list, dc);
    return rows;
}

void Show(HWND dialog)
{
    Print("dialog", Text(dialog));
    Print("topmost", GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST ? "yes" : "no");
    // The controls tell the dialogs apart: one that lacks a control gets a null handle here and
    // skips that part.
    if (const HWND crashText = GetDlgItem(dialog, templates::kCrashText))
        Print("crash text", Text(crashText));
    if (const HWND disassembly = GetDlgItem(dialog, templates::kDisassembly)) {
        Print("reason", Text(GetDlgItem(dialog, templates::kReason)));
        PrintList("call stack", GetDlgItem(dialog, templates::kCallStack));
        PrintList("register", GetDlgItem(dialog, templates::kRegisters));
        Print("disassembly lines", std::to_string(SendMessageA(disassembly, LB_GETCOUNT, 0, 0)));
        Print("fault rows", std::to_string(FaultRows(disassembly)));
    }
}

void Press(WPARAM key, WPARAM character)
{
    // Only the key-down carries the character; the release passes none.
    quorix::win::InjectKey(WM_KEYDOWN, key, character);
    quorix::win::InjectKey(WM_KEYUP, key);
}

void CALLBACK TakeStep(HWND, UINT, UINT_PTR, DWORD)
{
    // The step goes to the active window, not to the timer's own. With the advanced dialog open, a
    // tick of the first dialog's timer still acts on the advanced one.
    const HWND dialog = GetActiveWindow();
    if (!dialog || Text(dialog).rfind(templates::kCrashTitle, 0) != 0 || g_next == g_steps.size())
        return;
    // The position moves on before the step is acted on. A click can open a dialog whose message
    // loop runs inside the SendDlgItemMessageA call, and TakeStep is then entered again and must
    // find the following step.
    const std::string step = g_steps[g_next++];
    Print("step", step);
    if (step == "show")
        Show(dialog);
    else if (step == "save")
        SendDlgItemMessageA(dialog, templates::kSave, BM_CLICK, 0, 0);
    else if (step == "help")
        SendDlgItemMessageA(dialog, templates::kHelp, BM_CLICK, 0, 0);
    else if (step == "advanced")
        SendDlgItemMessageA(dialog, templates::kAdvanced, BM_CLICK, 0, 0);
    else if (step == "exit")
        SendDlgItemMessageA(dialog, templates::kExitProgram, BM_CLICK, 0, 0);
    else if (step == "enter")
        Press(VK_RETURN, '\r');
    else if (step == "escape")
        Press(VK_ESCAPE, 0x1B);
}

void PrintHelp(const char* topic, HWND owner)
{
    Print("help", std::string(topic) + " over " + Text(owner));
}

}  // namespace

CrashDialogScript::CrashDialogScript(int& argc, char** argv, std::vector<std::string> steps) : m_display(argc, argv)
{
    // The handler ends the process without flushing anything.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A dialog that waits for a step that never comes must not hang the test.
    alarm(60);
    // Must come before the thread starts, as a timer may ask for the first step soon afterwards.
    g_steps = std::move(steps);
    quorix::win::InstallDesktopUi(this);
    // Each crash dialog gets the step timer of its own once it is up.
    std::thread([] {
        // Remembers the dialog served last, so the timer is not set anew on every round. On return
        // from the advanced dialog the first one gets it again, and the same timer id 1 replaces
        // the old timer.
        HWND last = nullptr;
        for (;;) {
            const HWND dialog = GetActiveWindow();
            if (dialog && dialog != last && Text(dialog).rfind(templates::kCrashTitle, 0) == 0) {
                SetTimer(dialog, 1, 10, TakeStep);
                last = dialog;
            }
            usleep(10000);
        }
    }).detach();
}

CrashDialogScript::~CrashDialogScript()
{
    // Unhooks the object before it goes away, so no later message box reaches a destroyed desktop.
    quorix::win::InstallDesktopUi(nullptr);
}

int CrashDialogScript::Show(const char* reportPath)
{
    return ShowSavedCrashDialogs(reportPath, true, PrintHelp);
}

int CrashDialogScript::ShowMessageBox(const quorix::win::MessageBoxRequest& request)
{
    const char* icon = "none";
    // The mask keeps the icon bits and drops the button bits, so MB_YESNO | MB_ICONHAND still
    // prints "error".
    switch (request.type & MB_ICONMASK) {
    case MB_ICONHAND: icon = "error"; break;
    case MB_ICONEXCLAMATION: icon = "warning"; break;
    case MB_ICONASTERISK: icon = "information"; break;
    default: break;
    }
    Print("box", request.caption + " | " + icon + " | " + request.text);
    return request.defaultButton;
}
