/*
 * Registers the window classes for the standard controls, pairing each class name with the
 * procedure that handles its messages. It has to run before a window of one of these classes is
 * created.
 */
#include "platform/win32/controls/ButtonControl.h"
#include "platform/win32/controls/ComboBoxControl.h"
#include "platform/win32/controls/EditControl.h"
#include "platform/win32/controls/ListBoxControl.h"
#include "platform/win32/controls/StaticControl.h"
#include "platform/win32/Window.h"

#include <mutex>

namespace quorix::win {

void RegisterStandardControls()
{
    // Repeated or concurrent calls register the classes once, and later callers return after that
    // has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            const char* name;
            WNDPROC proc;
            // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, which ListBoxProc and StaticProc
            // handle.
            UINT style;
        } classes[] = {
            {"BUTTON", ButtonProc, CS_DBLCLKS | CS_GLOBALCLASS},
            {"STATIC", StaticProc, CS_DBLCLKS | CS_GLOBALCLASS},
            {"EDIT", EditProc, CS_DBLCLKS | CS_GLOBALCLASS},
            {"LISTBOX", ListBoxProc, CS_DBLCLKS | CS_GLOBALCLASS},
            {"COMBOBOX", ComboBoxProc, CS_DBLCLKS | CS_GLOBALCLASS},
        };
        for (const auto& c : classes) {
            WNDCLASSA wc{};
            wc.style = c.style;
            wc.lpfnWndProc = c.proc;
            wc.lpszClassName = c.name;
            RegisterClassA(&wc);
        }
    });
}

}  // namespace quorix::win
