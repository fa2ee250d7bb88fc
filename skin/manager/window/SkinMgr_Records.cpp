/*
 * Binds a record to its window through a window property and owns it: the main window's record
 * sits in m_pMainRecord, those of dialogs in m_Records. AttachSkin makes a record, files it and
 * loads the skin into it; DetachRecord unbinds, releases and destroys it. ReleaseRecordSkin frees
 * what a skin built but leaves the record itself usable, so LoadSkin_Main also calls it before
 * each build.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "runtime/locks/WriteLockGuard.h"
#include "skin/manager/SkinManagerServices.h"

#include <algorithm>

namespace {

constexpr const char* kRecordProperty = "QuorixSkin";

}  // namespace

SkinnedWindowRecord* CSkinMgr::FindRecord(HWND window)
{
    if (!window)
        return nullptr;
    return static_cast<SkinnedWindowRecord*>(GetPropA(window, kRecordProperty));
}

SkinnedWindowRecord* CSkinMgr::FindRecord(const CWnd* window)
{
    return window ? FindRecord(window->GetSafeHwnd()) : nullptr;
}

// Cuts both ends of the link, but only if child really is in the parent's list; with the wrong
// parent nothing changes.
void CSkinMgr::RemoveChildRecord(SkinnedWindowRecord* parent, SkinnedWindowRecord* child)
{
    if (!parent || !child)
        return;
    auto& children = parent->m_Children;
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end())
        return;
    children.erase(found);
    child->m_pParent = nullptr;
}

void CSkinMgr::AttachSkin(CWnd* window, bool isDialog, bool movable, const CString& name)
{
    // A record already bound to the window is unfiled and released in full,
    // so that no list keeps a pointer to it once it is gone.
    if (SkinnedWindowRecord* old = FindRecord(window))
        DetachRecord(old);

    auto record = std::make_unique<SkinnedWindowRecord>(window, name, isDialog, movable);
    // The property holds a bare pointer, so it has to go before the record does; DetachRecord sees
    // to that.
    SetPropA(window->GetSafeHwnd(), kRecordProperty, record.get());
    record->m_nFlags |= SkinnedWindowRecord::kBound;

    // Stays valid after the moves below, since moving a unique_ptr hands over the same heap
    // object.
    SkinnedWindowRecord& bound = *record;
    if (isDialog) {
        m_Records.push_back(std::move(record));
    } else {
        if (m_pMainRecord)
            DetachRecord(m_pMainRecord.get());
        m_pMainRecord = std::move(record);
        GetSkinManagerServices().CreateComponentWindows(*this, window);
    }
    LoadSkin_Main(bound);
}

void CSkinMgr::DetachSkin(CWnd* window)
{
    if (SkinnedWindowRecord* record = FindRecord(window))
        DetachRecord(record);
}

void CSkinMgr::DetachRecord(SkinnedWindowRecord* record)
{
    // The property is removed only while it still names this record, so the binding of another
    // record on the same window survives.
    const HWND window = record->m_pWnd ? record->m_pWnd->GetSafeHwnd() : nullptr;
    if (window && FindRecord(window) == record)
        RemovePropA(window, kRecordProperty);
    ReleaseRecordSkin(*record);

    if (record == m_pMainRecord.get()) {
        m_pMainRecord.reset();
        return;
    }
    const auto found = std::find_if(m_Records.begin(), m_Records.end(),
                                    [record](const auto& filed) { return filed.get() == record; });
    // A record in neither store is deleted directly, so on each path the caller's pointer is dead
    // on return.
    if (found != m_Records.end())
        m_Records.erase(found);
    else
        delete record;
}

void CSkinMgr::ReleaseRecordSkin(SkinnedWindowRecord& record)
{
    record.m_Errors.RemoveAll();
    record.m_Warnings.RemoveAll();
    if (record.m_nTimerID) {
        KillTimer(record.m_pWnd->GetSafeHwnd(), record.m_nTimerID);
        record.m_nTimerID = 0;
    }
    record.m_BackBuffer.Release();
    ForgetMouseState(record);
    record.m_pSnapshot.reset();
    {
        CWriteLockGuard guard(m_InfoboxesLock);
        record.ReleaseElements();
    }

    // The parent forgets this record, and the children live on without a parent rather than point
    // at a record that may be about to be destroyed.
    RemoveChildRecord(record.m_pParent, &record);
    for (SkinnedWindowRecord* child : record.m_Children)
        child->m_pParent = nullptr;
    record.m_Children.clear();

    if (record.m_hWindowRegion) {
        DeleteObject(record.m_hWindowRegion);
        record.m_hWindowRegion = nullptr;
    }
    if (!record.m_bIsDialog)
        GetSkinManagerServices().StorePlaylistRows(*this);
}

bool CSkinMgr::IsSuspended(const CWnd* window) const
{
    // The window's own flag or the manager's is enough; a window without a record gets the
    // manager's.
    const SkinnedWindowRecord* record = FindRecord(window);
    if (record && (record->m_nState & SkinnedWindowRecord::kSuspended))
        return true;
    return m_bSuspended;
}

void CSkinMgr::SuspendAll()
{
    if (m_pMainRecord)
        m_pMainRecord->Suspend();
    for (const auto& record : m_Records)
        record->Suspend();
}

void CSkinMgr::ResumeAll()
{
    if (m_pMainRecord)
        m_pMainRecord->Resume();
    for (const auto& record : m_Records)
        record->Resume();
}
