/*
 * Makes a window of zero size and passes its messages to the main window's PreTranslateMessage;
 * without a main window it is created with no owner and reports its messages as not handled.
 */
#include "app/instance/RemoteControlWnd.h"

#include "platform/mfc/WinApp.h"
#include "runtime/windows/WindowUtils.h"

namespace {

constexpr char kRemoteControlClass[] = "Quorix_RemoteControl_WndClass";

}  // namespace

BOOL CRemoteControlWnd::Create()
{
    RegisterWndClass(kRemoteControlClass, 0, nullptr, nullptr, nullptr);
    CWnd* owner = AfxGetMainWnd();
    return CreateEx(0, kRemoteControlClass, "Quorix v0.1.1.2 - Remote", 0, 10, 10, 0, 0,
                    owner ? owner->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CRemoteControlWnd::PreTranslateMessage(MSG* msg)
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->PreTranslateMessage(msg) : FALSE;
}
