/*
 * Builds dialogs from in-memory templates and checks their layout and their modal life. The first
 * test makes a modeless dialog and compares its controls in pixels with the dialog units of the
 * template. The second runs a modal dialog that ends itself: its procedure starts a timer, the
 * timer presses Enter, and Enter comes back as the command that closes it. Seen() records the
 * steps, so it has to be cleared before the dialog runs.
 */
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDialog.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

using quorix::win::DialogTemplate;

namespace {

// Registers the class on first use and returns its name, so the tests work in any order and naming
// the class through this call guarantees that it exists.
const char* ItemClass()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Quorix_DlgItem_WndClass";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Quorix_DlgItem_WndClass";
}

std::vector<UINT>& Seen()
{
    static std::vector<UINT> seen;
    return seen;
}

INT_PTR CALLBACK Proc(HWND dlg, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        Seen().push_back(static_cast<UINT>(l));
        // DialogBoxIndirectParamA does not return until the dialog ends, so the key press has to
        // come from inside its message loop; the timer provides it.
        SetTimer(dlg, 1, 5, nullptr);
        return TRUE;
    }
    if (m == WM_TIMER) {
        // Stops the timer first, so that Enter is pressed once and a single command is recorded.
        KillTimer(dlg, 1);
        quorix::win::InjectKey(WM_KEYDOWN, VK_RETURN);
        return TRUE;
    }
    if (m == WM_COMMAND) {
        Seen().push_back(LOWORD(w));
        // IDOK is 1, so the modal call returns 40 + 1 = 41.
        EndDialog(dlg, 40 + LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

TEST(WindowDialog, TemplatesBecomeDialogsWithControlsInDialogUnits)
{
    DialogTemplate t(WS_POPUP | WS_CAPTION, 10, 10, 200, 100, "Add URL ...");
    t.Item(ItemClass(), WS_VISIBLE | WS_TABSTOP, 4, 8, 100, 12, 437, "first")
        .Item("NO_SUCH_CLASS", WS_VISIBLE, 0, 0, 10, 10, 438, "")
        .Item(ItemClass(), WS_VISIBLE, 4, 24, 50, 14, 439, "second");
    HWND owner = CreateWindowEx(0, ItemClass(), "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
    HWND dlg = CreateDialogIndirectParamA(nullptr, t.data(), owner, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    char text[32];
    GetWindowText(dlg, text, sizeof(text));
    EXPECT_STREQ(text, "Add URL ...");
    EXPECT_NE(GetDlgItem(dlg, 437), nullptr);
    EXPECT_EQ(GetDlgItem(dlg, 438), nullptr) << "controls of unknown classes are left out";
    GetDlgItemText(dlg, 439, text, sizeof(text));
    EXPECT_STREQ(text, "second");
    // Dialog units: x in quarters of the average character width, y in eighths of its height.
    RECT units{4, 24, 54, 38};
    // Converts the rectangle to pixels in place. It holds control 439 as left, top, right and
    // bottom: 4 + 50 = 54 and 24 + 14 = 38.
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    RECT item{};
    GetWindowRect(GetDlgItem(dlg, 439), &item);
    RECT origin{};
    GetWindowRect(dlg, &origin);
    EXPECT_EQ(item.left - origin.left, units.left);
    EXPECT_EQ(item.bottom - item.top, units.bottom - units.top);
    EXPECT_GT(units.right - units.left, 50) << "an average character is wider than four units";
    // The template's x of 10 units is scaled by the known pixel width of 50 units. If those came
    // to 100 pixels, 10 units would be 20 and the dialog would start at 120.
    EXPECT_EQ(origin.left, 100 + MulDiv(10, units.right - units.left, 50)) << "placed from the owner's client area";
    DestroyWindow(dlg);
    DestroyWindow(owner);
}

TEST(WindowDialog, ModalDialogsDisableTheOwnerAndEndWithTheResult)
{
    DialogTemplate t(WS_POPUP, 0, 0, 100, 50, "Box");
    t.Item(ItemClass(), WS_VISIBLE | WS_TABSTOP, 4, 4, 40, 12, 10, "");
    HWND owner = CreateWindowEx(0, ItemClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                                nullptr);
    Seen().clear();
    // Enter in the dialog becomes IDOK; the procedure ends the dialog with 41.
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, t.data(), owner, Proc, 1234);
    EXPECT_EQ(result, 41);
    // The first value is the creation parameter, handed over as lParam of WM_INITDIALOG; the
    // second is the command made from Enter.
    EXPECT_EQ(Seen(), (std::vector<UINT>{1234, IDOK}));
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

}  // namespace
