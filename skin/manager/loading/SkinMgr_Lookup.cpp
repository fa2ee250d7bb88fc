#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Window.h"

bool CSkinMgr::LookupRecord(const CWnd* window, SkinnedWindowRecord*& record) const
{
    if (window && !IsWindow(window->GetSafeHwnd()))
        return false;
    return LookupRecordByHandle(window ? window->GetSafeHwnd() : nullptr, record);
}

bool CSkinMgr::LookupRecordByHandle(HWND window, SkinnedWindowRecord*& record) const
{
    // A dialog keeps its own record while the main window has none (a box at
    // shut-down), so that it still paints.
    record = window ? FindRecord(window) : m_pMainRecord.get();
    return record != nullptr;
}

bool CSkinMgr::IsSkinned(const CWnd* window) const
{
    SkinnedWindowRecord* record = nullptr;
    return LookupRecord(window, record);
}
