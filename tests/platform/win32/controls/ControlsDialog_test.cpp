/*
 * Runs a modal dialog from an in-memory template and answers it with injected keys. The test
 * blocks in the dialog call while the dialog procedure posts itself one script message per key.
 * The OK command stores what the controls hold in a global, which the test checks once the dialog
 * has returned.
 */
#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDialog.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

namespace {

namespace win = quorix::win;

// Private message that drives the script; its wParam is the index of the next key.
constexpr UINT kScript = WM_APP + 1;

struct Outcome {
    std::string text;
    UINT checked = 0;
    int focusAtStart = 0;
};

// Shared through a global because the dialog procedure is a plain callback and the test passes it
// no pointer.
Outcome g_outcome;

void Press(WPARAM key, WPARAM character = 0)
{
    // The character travels with the key-down only, so each press enters it once.
    win::InjectKey(WM_KEYDOWN, key, character);
    win::InjectKey(WM_KEYUP, key);
}

// A template dialog of standard controls answered with keys as a user types them:
// text into the edit, Tab to the check box, Space to tick it, Enter for OK.
INT_PTR CALLBACK ScriptedDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    // Posted, not run here: the dialog sets its initial focus after this message returns TRUE, and
    // the first step records that focus.
    case WM_INITDIALOG: PostMessageA(hDlg, kScript, 0, 0); return TRUE;
    case kScript: {
        // One key a step, as a user types: each key's character arrives before the next key.
        static const std::pair<WPARAM, char32_t> keys[] = {
            {VK_PACKET, U'C'}, {VK_PACKET, U'a'}, {VK_PACKET, U'f'}, {VK_PACKET, U'\u00e9'},
            {VK_TAB, 0},       {VK_SPACE, U' '},  {VK_RETURN, U'\r'}};
        if (wParam == 0)
            g_outcome.focusAtStart = GetDlgCtrlID(GetFocus());
        // The seven keys are steps 0 to 6; a step 7 presses nothing and posts nothing, which ends
        // the chain.
        if (wParam < std::size(keys)) {
            Press(keys[wParam].first, keys[wParam].second);
            PostMessageA(hDlg, kScript, wParam + 1, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            char text[64] = {};
            // The controls are read before EndDialog, while they still exist.
            GetDlgItemTextA(hDlg, 10, text, sizeof text);
            g_outcome.text = text;
            g_outcome.checked = IsDlgButtonChecked(hDlg, 11);
            EndDialog(hDlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

TEST(ControlsDialog, TemplateDialogAnsweredByTypedKeys)
{
    quorix::win::DialogTemplate dialog(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 200, 100, "Add URL");
    // Tab follows the order of the items, so one Tab leads from the edit to the check box. Enter
    // then presses OK because it is the default button.
    dialog.Item("EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 150, 12, 10, "")
        .Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 25, 150, 12, 11, "Remember")
        .Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 45, 50, 14, IDOK, "OK")
        .Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 45, 50, 14, IDCANCEL, "Cancel");
    g_outcome = {};
    // Returns only after EndDialog, with the command id given to it.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dialog.data(), nullptr, ScriptedDialog, 0), IDOK);
    EXPECT_EQ(g_outcome.focusAtStart, 10);
    // The é typed as one character is read back as two UTF-8 bytes.
    EXPECT_EQ(g_outcome.text, "Caf\xC3\xA9");
    EXPECT_EQ(g_outcome.checked, static_cast<UINT>(BST_CHECKED));
}

}  // namespace
