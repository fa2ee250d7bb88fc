// The playlist window's mouse: selecting rows with the three buttons and the
// Shift and Control keys, the double click, the middle click that queues a
// song, dragging the selection with Space held, the rubber band, automatic
// scrolling at the edges, the wheel and the quick-access popup's tracking.
// Main thread only; the AutoScroll tasks are timer tasks of the main thread.

#include "components/playlist/SkinMgr_Playlist.h"

#include "components/playlist/PlaylistBorder.h"
#include "components/playlist/PlaylistWindowServices.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/log/DumpContext.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/text/NumberFormat.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// The kind of selection last made. It is handed to Select_Add, read back by GetSelectionAnchor,
// and decides where a range starts in RangeStart and which drop targets IsDragValid accepts.
constexpr int32_t kAnchorSingle = 1;
constexpr int32_t kAnchorControl = 2;
constexpr int32_t kAnchorShift = 3;
constexpr int32_t kAnchorBand = 4;
constexpr DWORD kAutoScrollInterval = 50;
// The mouse row of a rubber band below the last entry (-1 is no row at all).
constexpr int kNoRowBelow = -2;

bool IsGroupHeadAt(int index)
{
    // A missing list or song counts as a head, so callers that select only when this is false
    // leave such a row alone.
    const CSong* song = GPlaylist ? GPlaylist->GetSongAt(index) : nullptr;
    return !song || (song->m_nFlags & SONGFLAG_GROUPHEAD);
}

bool IsSpaceHeld() { return GetSkinManagerServices().IsSpaceHeld(); }

bool IsLoadingPlaylist() { return GLoadingMgr && GLoadingMgr->IsLoadingPlaylist(); }

void ResumeTask(const char* name)
{
    if (GTaskMgr)
        GTaskMgr->ResumeTask(name);
}

void SuspendTask(const char* name)
{
    if (GTaskMgr)
        GTaskMgr->SuspendTask(name);
}

// A timer callback carries no object, so both tasks reach the window through the global pointer
// and do nothing while it is null.
void CALLBACK AutoScrollUpTask(HWND, UINT, UINT_PTR, DWORD)
{
    if (GPlaylistWnd)
        GPlaylistWnd->AutoScrollUp();
}

void CALLBACK AutoScrollDownTask(HWND, UINT, UINT_PTR, DWORD)
{
    if (GPlaylistWnd)
        GPlaylistWnd->AutoScrollDown();
}

}  // namespace

void CSkinMgr_Playlist::RegisterAutoScrollTasks()
{
    if (!GTaskMgr)
        return;
    // The HasTask checks make repeated calls harmless, since a task already registered is not
    // added twice.
    if (!GTaskMgr->HasTask(kAutoScrollUpTask))
        GTaskMgr->AddTask(kAutoScrollUpTask, AutoScrollUpTask, kAutoScrollInterval, true, TASK_KIND_TIMER);
    if (!GTaskMgr->HasTask(kAutoScrollDownTask))
        GTaskMgr->AddTask(kAutoScrollDownTask, AutoScrollDownTask, kAutoScrollInterval, true, TASK_KIND_TIMER);
}

bool CSkinMgr_Playlist::IsInputLocked() const { return GetSkinManagerServices().MainWnd_IsLocked(); }

bool CSkinMgr_Playlist::IsAtEnd() const
{
    return m_nTopIndex >= MaxTopIndex(GPlaylist ? GPlaylist->GetSongCount() : 0);
}

// Every button press starts here, before the input lock is tested. The capture keeps moves and the
// release coming to this window when the pointer leaves it, which the rubber band needs to scroll
// past the edges.
void CSkinMgr_Playlist::BeginPress()
{
    GetPlaylistWindowServices().MainWnd_ScheduleForeground();
    CancelHover(false);
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
}

// Releases the capture only if this window holds it, so another window's capture is left alone.
// The button releases call it before testing the lock, so a lock set during a press cannot leave
// the mouse captured.
void CSkinMgr_Playlist::EndPress()
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// A negative row means no row and clears the selection, so callers can pass the result of
// RowFromPoint directly.
void CSkinMgr_Playlist::SelectRowAlone(int row)
{
    if (!GPlaylist)
        return;
    if (row >= 0)
        GPlaylist->Select_Single(row);
    else
        GPlaylist->Select_Clear();
}

// The start alone, then every song between it and end (both included).
void CSkinMgr_Playlist::SelectRange(int start, int end, int anchor)
{
    // The caller must have checked GPlaylist. The start is selected first and skipped in the loop,
    // so it stays first in selection order and RangeStart finds it again, even for a range running
    // upwards: start 7 and end 4 select 7, 4, 5, 6. When start equals end nothing is added and the
    // anchor kind is not passed on.
    CPlaylist& playlist = *GPlaylist;
    playlist.Select_Single(start);
    const int count = playlist.GetSongCount();
    const int from = std::max(std::min(start, end), 0);
    const int to = std::min(std::max(start, end), count - 1);
    for (int i = from; i <= to; ++i) {
        if (i != start && !IsGroupHeadAt(i))
            playlist.Select_Add(i, anchor);
    }
}

// Finds the fixed end of a range. While the selection is already of the given kind, its first
// selected row stays the pivot; otherwise the row selected last becomes it. A press on row 5, then
// Shift on 8, selects 5 to 8; Shift on 3 then turns around 5 and selects 3 to 5.
int CSkinMgr_Playlist::RangeStart(int firstKind) const
{
    return GPlaylist->GetSelectionAnchor() == firstKind ? GPlaylist->GetFirstSelectedInOrder()
                                                        : GPlaylist->GetLastSelectedInOrder();
}

int CSkinMgr_Playlist::BandStart() const
{
    // With nothing selected, a band has a start only if it began below the last entry, and then it
    // is that entry. A result of -1 tells the callers to select nothing.
    if (GPlaylist->GetSelectionCount() > 0)
        return RangeStart(kAnchorBand);
    return m_bBandFromEnd ? GPlaylist->GetSongCount() - 1 : -1;
}

void CSkinMgr_Playlist::OnLButtonDown(UINT flags, CPoint point)
{
    BeginPress();
    m_ReleaseWatch.Stop();
    // A press on the very point of the last release, within the system's double-click time, is
    // treated as a double click. It returns before m_bButtonHeld is set, so moving the mouse
    // afterwards starts neither a drag nor a band.
    if (point.x == m_LastRelease.x && point.y == m_LastRelease.y &&
        m_ReleaseWatch.GetMilliseconds() <= static_cast<double>(::GetDoubleClickTime())) {
        HandleDoubleClick(point);
        return;
    }
    if (IsInputLocked() || !GPlaylist)
        return;
    m_bButtonHeld = true;
    m_PressPoint = point;
    CPlaylist& playlist = *GPlaylist;
    int row = RowFromPoint(point.y);
    // Stored before the Shift branch may change row, so that TrackRubberBand reselects only once
    // the pointer reaches another row.
    m_nMouseRow = row;
    m_bBandFromEnd = false;
    if (flags & MK_SHIFT) {
        // A press below the last entry reaches to the end of the list.
        if (row < 0 && point.y >= 0)
            row = playlist.GetSongCount() - 1;
        // With nothing selected there is no pivot for a range, so Shift acts like a plain press,
        // except that a group head or no row changes nothing.
        if (playlist.GetSelectionCount() == 0) {
            if (row >= 0 && !IsGroupHeadAt(row))
                playlist.Select_Single(row);
        } else if (row >= 0) {
            SelectRange(RangeStart(kAnchorShift), row, kAnchorShift);
        }
    } else if (flags & MK_CONTROL) {
        // Control toggles the row. Removing needs no head test, but a head cannot be added this
        // way.
        if (row >= 0 && playlist.IsSelected(row))
            playlist.Select_Remove(row);
        else if (row >= 0 && !IsGroupHeadAt(row))
            playlist.Select_Add(row, kAnchorControl);
    } else if (!IsSpaceHeld()) {
        // With Space held the press keeps the selection for the drag.
        SelectRowAlone(row >= 0 && !IsGroupHeadAt(row) ? row : -1);
        // Only a plain press below the entries of a filled list lets a band grow upwards from the
        // last entry, as the selection was just cleared and offers no start.
        m_bBandFromEnd = row < 0 && point.y >= 0 && playlist.GetSongCount() > 0;
    }
    SetDirty();
}

void CSkinMgr_Playlist::OnLButtonUp(UINT, CPoint point)
{
    EndPress();
    m_bButtonHeld = false;
    // Point and time are kept even while input is locked, because the next press compares itself
    // with them to detect a double click.
    m_LastRelease = point;
    m_ReleaseWatch.Start();
    if (!IsInputLocked() && GPlaylist) {
        if (!m_bQuickAccess) {
            // The drop is checked afresh and before the resets below, since IsDragValid needs
            // m_bDragMode and the Space key as it is now. Letting go of Space before the button
            // therefore drops nothing.
            if (IsDragValid())
                MoveSelectionToDragTarget();
        } else if (const int row = RowFromPoint(point.y); row >= 0 && GPlaylist->IsSelected(row)) {
            if (GPlayer)
                GPlayer->Play();
            HideQuickAccess();
        }
    }
    // From here on everything is reset whether or not input is locked, so no scrolling, drag or
    // band outlives the button. The target becomes -2 because -1 is a real target, the place
    // before the first row.
    SuspendAutoScroll();
    m_bDragMode = false;
    m_nDragTarget = -2;
    m_bDragValid = false;
    m_bDragSuppressed = false;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    m_bStepMode = false;
    m_bBandFromEnd = false;
    // The negative x also tells PaintRows that there is no band frame to draw.
    m_PressPoint = POINT{-1, -1};
    SetDirty();
}

void CSkinMgr_Playlist::MoveSelectionToDragTarget()
{
    CPlaylist& playlist = *GPlaylist;
    // Count and anchor are read before the move, because the selection is rebuilt afterwards. If
    // three songs land with the first at 10, row 10 is selected alone and 11 and 12 are added with
    // the old anchor. A negative result leaves the selection untouched.
    const int n = playlist.GetSelectionCount();
    const int anchor = playlist.GetSelectionAnchor();
    const int first = playlist.Select_Move(m_nDragTarget);
    if (first < 0)
        return;
    playlist.Select_Single(first);
    for (int i = 1; i < n; ++i)
        playlist.Select_Add(first + i, anchor);
    RequestScrollbarPos();
}

void CSkinMgr_Playlist::OnLButtonDblClk(UINT, CPoint point)
{
    BeginPress();
    HandleDoubleClick(point);
}

void CSkinMgr_Playlist::HandleDoubleClick(CPoint point)
{
    if (IsInputLocked() || !GPlaylist)
        return;
    m_PressPoint = point;
    CPlaylist& playlist = *GPlaylist;
    const int row = RowFromPoint(point.y);
    if (row < 0) {
        playlist.Select_Clear();
    } else if (!IsGroupHeadAt(row)) {
        playlist.Select_Single(row);
        Action2CurSel_Play();
    } else {
        playlist.Select_Clear();
        // The members follow their head directly, so a head at row 12 with three members selects
        // rows 13 to 15 and not the head itself.
        const int members = playlist.GetSongAt(row)->GetGroupMemberCount();
        for (int i = 1; i <= members; ++i)
            playlist.Select_Add(row + i, kAnchorBand);
    }
    SetDirty();
}

void CSkinMgr_Playlist::OnRButtonDown(UINT, CPoint point)
{
    BeginPress();
    if (IsInputLocked() || !GPlaylist)
        return;
    m_bButtonHeld = true;
    const int row = RowFromPoint(point.y);
    // A press on a selected row keeps the whole selection, so the context menu can act on all of
    // it. Unlike the left button, this one also selects a group head.
    if (row < 0)
        GPlaylist->Select_Clear();
    else if (!GPlaylist->IsSelected(row))
        GPlaylist->Select_Single(row);
    SetDirty();
}

void CSkinMgr_Playlist::OnRButtonUp(UINT flags, CPoint)
{
    EndPress();
    m_bButtonHeld = false;
    if (IsInputLocked())
        return;
    // The context menu message is handled inside Default() and carries no key state, so the flag
    // passes Shift on to it and holds only for that call.
    m_bShiftAtRelease = (flags & MK_SHIFT) != 0;
    // The default handling raises WM_CONTEXTMENU.
    Default();
    m_bShiftAtRelease = false;
    if (m_bQuickAccess)
        HideQuickAccess();
}

void CSkinMgr_Playlist::OnMButtonDown(UINT, CPoint point)
{
    BeginPress();
    if (IsInputLocked() || !GPlaylist)
        return;
    const int row = RowFromPoint(point.y);
    SelectRowAlone(row >= 0 && !IsGroupHeadAt(row) ? row : -1);
    SetDirty();
}

void CSkinMgr_Playlist::OnMButtonUp(UINT, CPoint point)
{
    EndPress();
    if (IsInputLocked() || !GPlaylist)
        return;
    const int row = RowFromPoint(point.y);
    // The song is queued only if the release is on a selected row too, so moving off the row
    // before letting go cancels it.
    if (row >= 0 && GPlaylist->IsSelected(row))
        Action2CurSel_PlayAsNext();
}

BOOL CSkinMgr_Playlist::OnMouseWheel(UINT flags, short delta, CPoint)
{
    if (IsInputLocked()) {
        DumpContext::Log(GDumpContext, "CSkinMgr_Playlist::HandleMouse_Wheel(...) SUPPRESED due to InputBlocking");
        return TRUE;
    }
    CancelHover(false);
    HandleMouse_Wheel(flags, delta);
    // In the popup the selection stays under the pointer.
    if (m_bQuickAccess && GPlaylist) {
        // The list has moved under a resting pointer, so the row is looked up from the cursor's
        // present position after the scrolling.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        SelectRowAlone(RowFromPoint(cursor.y));
    }
    return TRUE;
}

void CSkinMgr_Playlist::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bQuickAccess && m_pParent && m_pParent->GetSafeHwnd() && GSkinMgr) {
        POINT inParent{point.x, point.y};
        ::MapWindowPoints(m_hWnd, m_pParent->GetSafeHwnd(), &inParent, 1);
        GSkinMgr->HandleMouse_Move(m_pParent, flags, inParent.x, inParent.y);
    }
    // Windows reports leaving only once per request, so it is asked for again after each
    // OnMouseLeave. If the request fails the flag stays false and the next move tries again.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&track) != FALSE;
    }
    if (IsInputLocked() || !GPlaylist) {
        CancelHover(false);
        return;
    }
    // Once a band has begun, pressing Shift or Control must not interrupt it, so both are masked
    // out before the tests below.
    if (m_bStepMode)
        flags &= ~static_cast<UINT>(MK_SHIFT | MK_CONTROL);
    // The press must have begun in this window and the left button must still be down;
    // m_bButtonHeld alone would not do, as the right button sets it too.
    const bool left = m_bButtonHeld && (flags & MK_LBUTTON);
    if (m_bQuickAccess) {
        TrackQuickAccess(point);
    } else if (left && !m_bDragSuppressed && IsSpaceHeld() && !GPlaylist->IsGrouped()) {
        TrackDrag(point);
    } else if (left && !(flags & (MK_SHIFT | MK_CONTROL)) && !IsSpaceHeld() && !m_bDragSuppressed) {
        TrackRubberBand(point);
    }
    TrackHover(point);
}

void CSkinMgr_Playlist::OnMouseLeave()
{
    m_bTrackingLeave = false;
    CancelHover(true);
    // Without this, coming back to the same row would show no tooltip, because TrackHover returns
    // early for the id it already knows.
    m_nHoverSongID = -1;
}

void CSkinMgr_Playlist::TrackDrag(CPoint point)
{
    m_bDragMode = true;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    const int count = GPlaylist->GetSongCount();
    // Picks the row edge nearest the pointer, as the row after which the selection would go. With
    // rows 20 high, the top index 5 and y at 45, 45 / 20 - 1 is 1.25, so r is 1 and the target is
    // row 6, whose lower edge is drawn at y 40.
    const int r = static_cast<int>(RoundDouble(static_cast<double>(point.y) / m_nRowHeight - 1.0, 0));
    if (r < count)
        m_nDragTarget = std::min(m_nTopIndex + r, count - 1);
    m_nDragTarget = std::max(m_nDragTarget, -1);
    // A target of m_nTopIndex - 1 is the window's upper edge and still a visible drop place, so
    // scrolling up starts one row further out. Downwards it starts at the lower edge of the last
    // row in view.
    if (m_nDragTarget <= m_nTopIndex - 2 && m_nTopIndex >= 1)
        RunAutoScroll(true, false);
    else if (m_nDragTarget >= m_nTopIndex + m_nVisibleRows - 1 && !IsAtEnd())
        RunAutoScroll(false, true);
    else
        SuspendAutoScroll();
    m_bDragValid = IsDragValid();
    SetDirty();
    RequestScrollbarPos();
}

void CSkinMgr_Playlist::TrackRubberBand(CPoint point)
{
    m_bStepMode = true;
    m_MousePoint = point;
    const int count = GPlaylist->GetSongCount();
    // Beyond the window the band reaches its edge row; AutoScroll takes it further.
    const int rowInView = static_cast<int>(std::floor(static_cast<double>(point.y) / m_nRowHeight));
    // The outer max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, for instance when the list is empty. With top 10, 20 visible rows and 15 songs the
    // limit is row 14.
    const int lastRow = std::max(std::min(m_nTopIndex + m_nVisibleRows, count) - 1, m_nTopIndex);
    const int row = std::clamp(m_nTopIndex + rowInView, m_nTopIndex, lastRow);
    // A band begun below the last entry covers no row while it stays there.
    const bool belowRows = m_bBandFromEnd && m_nTopIndex + rowInView >= count;
    const int mouseRow = belowRows ? kNoRowBelow : row;
    // The range is rebuilt only when the pointer changes rows. A press on no row stores -1, which
    // differs from kNoRowBelow, so the first move of such a band still gets through.
    if (mouseRow != m_nMouseRow && count > 0) {
        m_nMouseRow = mouseRow;
        if (belowRows)
            GPlaylist->Select_Clear();
        else if (const int start = BandStart(); start >= 0)
            SelectRange(start, row, kAnchorBand);
    }
    const int height = ComponentHeight();
    if (point.y > height && !IsAtEnd()) {
        // The further the pointer is outside, the more rows each tick scrolls: 65 pixels below the
        // window with rows 20 high gives 65 / 20, so 3 rows, and never less than 1.
        m_nAutoScrollStep = std::max((point.y - height) / m_nRowHeight, 1);
        RunAutoScroll(false, true);
    } else if (point.y < 0 && m_nTopIndex >= 1) {
        m_nAutoScrollStep = std::max(-point.y / m_nRowHeight, 1);
        RunAutoScroll(true, false);
    } else {
        m_nAutoScrollStep = 1;
        SuspendAutoScroll();
    }
    SetDirty();
}

// Points above or below the window select the first or last row in view, so the popup keeps a
// selection while the pointer is outside. In an empty list last is -1, which clears it.
void CSkinMgr_Playlist::QuickAccessSelect(int y)
{
    const int count = GPlaylist->GetSongCount();
    const int last = std::min(m_nTopIndex + m_nVisibleRows - 1, count - 1);
    if (y < 0)
        SelectRowAlone(count > 0 ? m_nTopIndex : -1);
    else if (y > ComponentHeight() - 2)
        SelectRowAlone(last);
    else
        SelectRowAlone(RowFromPoint(y));
}

void CSkinMgr_Playlist::TrackQuickAccess(CPoint point)
{
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
    QuickAccessSelect(point.y);
    // In the popup, reaching the first or last row in view is enough to scroll; the pointer need
    // not leave the window.
    const int selected = GPlaylist->GetFirstSelected();
    const int last = m_nTopIndex + m_nVisibleRows - 1;
    if (selected >= 0 && selected == m_nTopIndex && m_nTopIndex > 0)
        RunAutoScroll(true, false);
    else if (selected >= 0 && selected == last && !IsAtEnd())
        RunAutoScroll(false, true);
    else
        SuspendAutoScroll();
    POINT screen{point.x, point.y};
    ::ClientToScreen(m_hWnd, &screen);
    const HWND under = ::WindowFromPoint(screen);
    const HWND popup = m_pQuickAccess ? m_pQuickAccess->GetSafeHwnd() : nullptr;
    // Once the pointer is over neither this window, its children nor the popup, the capture is
    // given back so that other windows receive the mouse again.
    if (under != m_hWnd && under != popup && ::GetParent(under) != m_hWnd) {
        if (selected > last)
            SelectRowAlone(last);
        EndPress();
        SuspendAutoScroll();
    }
    SetDirty();
    RequestScrollbarPos();
}

LRESULT CSkinMgr_Playlist::OnQuickAccessPoint(WPARAM, LPARAM point)
{
    if (!m_bQuickAccess || IsInputLocked() || !GPlaylist)
        return 0;
    // The cast to SHORT keeps the sign, so a point above the window stays negative and selects the
    // top row instead of counting as far below.
    QuickAccessSelect(static_cast<SHORT>(HIWORD(point)));
    SetDirty();
    RequestScrollbarPos();
    return 0;
}

void CSkinMgr_Playlist::RunAutoScroll(bool up, bool down)
{
    // The opposite task is stopped first, so the two never pull against each other. With both
    // arguments false nothing changes.
    if (up) {
        SuspendTask(kAutoScrollDownTask);
        ResumeTask(kAutoScrollUpTask);
    } else if (down) {
        SuspendTask(kAutoScrollUpTask);
        ResumeTask(kAutoScrollDownTask);
    }
}

void CSkinMgr_Playlist::SuspendAutoScroll()
{
    SuspendTask(kAutoScrollUpTask);
    SuspendTask(kAutoScrollDownTask);
}

void CSkinMgr_Playlist::AutoScrollUp()
{
    if (!GPlaylist)
        return;
    const int before = m_nTopIndex;
    SetTopIndex(m_nTopIndex - (m_bStepMode && !m_bQuickAccess ? m_nAutoScrollStep : 1), false);
    // The rows really moved are measured, since SetTopIndex may stop short of the step asked for,
    // and the band's start must shift by exactly that much.
    const int moved = before - m_nTopIndex;
    if (!m_bQuickAccess) {
        if (m_bDragMode) {
            m_nDragTarget = m_nTopIndex - 1;
            m_bDragValid = IsDragValid();
        } else if (m_bStepMode && moved > 0) {
            // The press point is in window coordinates, so it moves with the rows to keep the
            // frame's corner on its song: 3 rows of 20 pixels shift it by 60. AutoScrollDown does
            // the same in the other direction.
            m_PressPoint.y += moved * m_nRowHeight;
            m_nMouseRow = m_nTopIndex;
            if (const int start = BandStart(); start >= 0)
                SelectRange(start, m_nMouseRow, kAnchorBand);
        }
    } else {
        SelectRowAlone(m_nTopIndex);
    }
    // The task stops itself at the top, as no mouse move may come to do it.
    if (m_nTopIndex == 0)
        SuspendTask(kAutoScrollUpTask);
    SetDirty();
}

void CSkinMgr_Playlist::AutoScrollDown()
{
    if (!GPlaylist)
        return;
    const int before = m_nTopIndex;
    SetTopIndex(m_nTopIndex + (m_bStepMode && !m_bQuickAccess ? m_nAutoScrollStep : 1), false);
    const int moved = m_nTopIndex - before;
    const int count = GPlaylist->GetSongCount();
    // The last row in view, or the last song when the list ends sooner. It serves as drop target,
    // band end and popup selection alike.
    const int last = std::min(m_nTopIndex + m_nVisibleRows - 1, count - 1);
    if (!m_bQuickAccess) {
        if (m_bDragMode) {
            m_nDragTarget = last;
            m_bDragValid = IsDragValid();
        } else if (m_bStepMode && moved > 0) {
            m_PressPoint.y -= moved * m_nRowHeight;
            m_nMouseRow = last;
            if (const int start = BandStart(); start >= 0)
                SelectRange(start, m_nMouseRow, kAnchorBand);
        }
    } else {
        SelectRowAlone(last);
    }
    if (IsAtEnd())
        SuspendTask(kAutoScrollDownTask);
    SetDirty();
}

bool CSkinMgr_Playlist::IsDragValid() const
{
    if (!GPlaylist || !IsSpaceHeld() || IsLoadingPlaylist() || GPlaylist->IsGrouped() || !m_bDragMode)
        return false;
    const CPlaylist& playlist = *GPlaylist;
    const int target = m_nDragTarget;
    // A target of -1 means before the first row and is allowed; -2 is the value for no target.
    if (target < -1)
        return false;
    switch (playlist.GetSelectionAnchor()) {
    case kAnchorSingle:
    case kAnchorShift:
    case kAnchorBand: {
        // Refuses drops that would leave the block where it is. For rows 4 to 6, target 3 is the
        // place it already has and 4 to 6 lie inside it, while 7 moves it behind row 7.
        const int first = playlist.GetFirstSelected();
        return target != first && target != first - 1 && !playlist.IsSelected(target);
    }
    case kAnchorControl:
        // Rows picked with Control may be scattered, and only a block without gaps can be dragged.
        // Testing the rows on both sides of the drop line rules out its own edges and inside.
        return !playlist.SelectionHasGaps() && !playlist.IsSelected(target) && !playlist.IsSelected(target + 1);
    default: return false;
    }
}

// Pressing Space allows dragging again after Escape, even if the button was never released.
void CSkinMgr_Playlist::OnKeySpace() { m_bDragSuppressed = false; }

void CSkinMgr_Playlist::OnKeyEscape()
{
    m_bDragMode = false;
    m_bDragValid = false;
    // The button may still be down, so this keeps OnMouseMove from starting the drag again, or a
    // band, until the button is released or Space is pressed. The selection itself stays.
    m_bDragSuppressed = true;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    SetDirty();
}
