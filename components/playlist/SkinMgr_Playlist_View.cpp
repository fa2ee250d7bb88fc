// The playlist window's view: which rows it shows, following the playing and
// the appended songs, the keyboard cursor and the scroll bar. Every top index
// goes through SetTopIndex, which keeps it inside 0 .. max(0, count - visible),
// so no caller can scroll a short list off its first row.

#include "components/playlist/SkinMgr_Playlist.h"

#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/NumberFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Passed to Select_Add for each song the keyboard adds. SelectNext and SelectPrev shrink a
// selection only while its anchor still has this value.
constexpr int32_t kAnchorKeyboard = 3;

int SongCount() { return GPlaylist ? GPlaylist->GetSongCount() : 0; }

bool IsLoadingPlaylist() { return GLoadingMgr && GLoadingMgr->IsLoadingPlaylist(); }

bool IsGroupHead(const CPlaylist& playlist, int index)
{
    // An index without a song counts as a head too, so FindSong steps over it instead of returning
    // it.
    const CSong* song = playlist.GetSongAt(index);
    return !song || (song->m_nFlags & SONGFLAG_GROUPHEAD);
}

// The first entry that is not a group head from `from` on in the direction
// step (+1 or -1); -1 when there is none.
int FindSong(const CPlaylist& playlist, int from, int step)
{
    // A start already outside the list, such as -1 or the count, ends the loop at once and gives
    // -1, so callers may pass c + 1 or c - 1 unchecked.
    const int count = playlist.GetSongCount();
    for (int i = from; i >= 0 && i < count; i += step) {
        if (!IsGroupHead(playlist, i))
            return i;
    }
    return -1;
}

}  // namespace

// With 30 songs and 10 rows the last top index is 20; with 5 songs it is 0.
int CSkinMgr_Playlist::MaxTopIndex(int count) const { return std::max(0, count - m_nVisibleRows); }

void CSkinMgr_Playlist::SetTopIndex(int top, bool redraw)
{
    // With redraw set, even an unchanged index goes on to the clamp, so it is fitted to the
    // present song count again. Callers that pass false mark the window dirty themselves where
    // they need a repaint.
    if (top == m_nTopIndex && !redraw)
        return;
    m_nTopIndex = std::clamp(top, 0, MaxTopIndex(SongCount()));
    if (redraw)
        SetDirty();
    RequestScrollbarPos();
}

int CSkinMgr_Playlist::RowFromPoint(int y) const
{
    // Division rounds toward zero, so without this check a y of -5 would hit the top row. With
    // rows 20 high and top index 7, y = 45 gives 2 + 7 = 9.
    if (y < 0)
        return -1;
    const int row = y / m_nRowHeight + m_nTopIndex;
    return row < SongCount() ? row : -1;
}

void CSkinMgr_Playlist::HandleMouse_Wheel(UINT, int delta)
{
    // One wheel notch is 120, so it moves four rows, and a delta of -240 moves eight.
    const int steps = 4 * std::abs(delta / 120);
    DumpContext::Log(GDumpContext, "CSkinMgr_Playlist::HandleMouse_Wheel(...) zDelta = %d | nStep = %d", delta, steps);
    const int last = MaxTopIndex(SongCount());
    // The top index is changed here directly, not through SetTopIndex, so the two bounds in the
    // loop are what keep it inside 0 .. last.
    for (int i = 0; i < steps; ++i) {
        if (delta < 0 && m_nTopIndex < last)
            ++m_nTopIndex;
        else if (delta > 0 && m_nTopIndex >= 1)
            --m_nTopIndex;
        else
            break;
    }
    SetDirty();
    RequestScrollbarPos();
}

void CSkinMgr_Playlist::SetCurSel(int index)
{
    if (!GPlaylist)
        return;
    const int count = GPlaylist->GetSongCount();
    // -1 stays allowed and means no selection. In an empty list both limits are -1, so each index
    // becomes -1.
    index = std::clamp(index, -1, count - 1);
    GPlaylist->Select_Single(index);
    const int first = GPlaylist->GetFirstSelected();
    // The view moves only when the selected row is outside it, and then puts the row near the
    // middle: index 50 with 10 rows gives top 46, so rows 46 to 55 show.
    if (first >= 0 && (first < m_nTopIndex || first >= m_nTopIndex + m_nVisibleRows))
        SetTopIndex(index - m_nVisibleRows / 2 + 1, false);
    SetDirty();
    RequestScrollbarPos();
}

void CSkinMgr_Playlist::EnsureVisible(int index)
{
    // Does nothing while auto-follow is off, so callers cannot count on the row being visible
    // afterwards. A missing playlist counts as empty and ends here too.
    const int count = SongCount();
    if (!m_bAutoFollow || count == 0)
        return;
    // Callers may pass -1 when nothing is selected; it becomes the first row.
    index = std::clamp(index, 0, count - 1);
    // Scrolls by the least that is needed: a row above the view becomes the first, a row below it
    // the last. With 10 rows, index 25 gives top 16.
    if (index < m_nTopIndex)
        SetTopIndex(index, false);
    else if (index >= m_nTopIndex + m_nVisibleRows)
        SetTopIndex(index - m_nVisibleRows + 1, false);
    SetDirty();
    RequestScrollbarPos();
}

// Reads the selection from GPlaylist without a check, so the caller must have made sure of the
// playlist and selected the wanted song first.
void CSkinMgr_Playlist::CentreSelection(int count)
{
    const int s = GPlaylist->GetFirstSelected();
    const int v = m_nVisibleRows;
    // Row 50 gives top 46 for 10 rows as well as for 9; with 9 it is exactly in the middle.
    // Negative results near the start are raised to 0 by SetTopIndex.
    int top = v % 2 == 0 ? s + 1 - v / 2 : s - v / 2;
    if (top > count - v - 1)
        top = count - v;
    SetTopIndex(top, true);
}

bool CSkinMgr_Playlist::IsViewFrozen() const { return m_bButtonHeld || m_bKeyHeld || m_bSongInfoRunning; }

void CSkinMgr_Playlist::FollowPlayingSong()
{
    if (IsViewFrozen() || !m_bAutoFollow || !GPlaylist)
        return;
    const int active = GPlaylist->GetActiveSongIndex();
    // A playing song that is already in view leaves both the scroll position and the user's
    // selection alone.
    if (active >= 0 && (active < m_nTopIndex || active >= m_nTopIndex + m_nVisibleRows))
        ScrollToPlayingSong();
}

void CSkinMgr_Playlist::ScrollToPlayingSong()
{
    // The song info check is repeated here because ShowQuickAccess calls this method directly,
    // without the checks of FollowPlayingSong.
    if (IsLoadingPlaylist() || !GPlaylist || !GPlaylist->GetActiveSong() || m_bSongInfoRunning)
        return;
    // This replaces the user's selection. It has to come first, since CentreSelection works from
    // the first selected song.
    GPlaylist->Select_Single(GPlaylist->GetActiveSongIndex());
    CentreSelection(GPlaylist->GetSongCount());
    EnsureVisible(GPlaylist->GetFirstSelected());
}

void CSkinMgr_Playlist::ScrollToNextSong()
{
    if (!GPlayer || !GPlaylist || IsLoadingPlaylist() || GPlayer->GetPlayAsNextSongID() == -1)
        return;
    const CSong* song = GPlaylist->GetSongByID(static_cast<DWORD>(GPlayer->GetPlayAsNextSongID()));
    if (!song)
        return;
    const int index = song->m_nIndex;
    GPlaylist->Select_Single(index);
    // With 100 songs and 10 rows, index 50 gives min(46, 90) = 46 and index 98 gives min(94, 90) =
    // 90, so no empty rows show below the end.
    SetTopIndex(std::min(index + 1 - m_nVisibleRows / 2, GPlaylist->GetSongCount() - m_nVisibleRows), true);
    EnsureVisible(index);
}

void CSkinMgr_Playlist::FollowAppend()
{
    const int count = SongCount();
    // Follows only a view that was at the end, or one row short of it, before a song was added.
    // With 101 songs now and 10 rows, top 90 follows (100 > 99) and top 89 does not.
    if (m_Scrollbar.IsCreated() && m_Scrollbar.IsEnabled() && m_nTopIndex + m_nVisibleRows > count - 2)
        EnsureVisible(count - 1);
}

void CSkinMgr_Playlist::ShowAppendedRows()
{
    // A whole repaint is due anyway.
    if (m_bDirty || !m_bCreated)
        return;
    const int count = SongCount();
    // A negative shown count, or fewer songs than were shown, means that existing rows are out of
    // date too, so the whole list is redrawn.
    if (m_nShownCount < 0 || count < m_nShownCount) {
        Redraw();
        return;
    }
    // Narrows the new songs to those in view. With 12 shown before, 15 now, top 5 and 10 rows,
    // this is 12 up to 15, drawn as rows 7 to 9 of the window.
    const int first = std::max(m_nShownCount, m_nTopIndex);
    const int last = std::min(count, m_nTopIndex + m_nVisibleRows);
    if (first >= last)
        return;
    const RECT rows{0, (first - m_nTopIndex) * m_nRowHeight, ComponentWidth(), (last - m_nTopIndex) * m_nRowHeight};
    InvalidateRect(&rows, FALSE);
}

void CSkinMgr_Playlist::SelectNext(bool extend)
{
    if (IsLoadingPlaylist() || !GPlaylist)
        return;
    CPlaylist& playlist = *GPlaylist;
    const int count = playlist.GetSongCount();
    // The song selected last acts as the keyboard cursor, wherever it lies within the selection.
    const int c = playlist.GetLastSelectedInOrder();
    if (playlist.GetSelectionCount() == 0) {
        playlist.Select_Single(std::min(m_nTopIndex + m_nVisibleRows / 2, count - 1));
    } else if (c >= 0 && c < count - 1) {
        // The cursor at the upper end means the selection was grown upward, so going down shrinks
        // it. If 8, 7, 6 and 5 were added in turn, 5 is removed and 6 is added again as the new
        // cursor.
        if (extend && c == playlist.GetFirstSelected() && playlist.GetSelectionAnchor() == kAnchorKeyboard &&
            playlist.GetSelectionCount() > 1) {
            playlist.Select_Remove(c);
            playlist.Select_Add(playlist.GetLastSelectedInOrder(), kAnchorKeyboard);
        } else if (const int next = FindSong(playlist, c + 1, 1); next >= 0) {
            if (extend)
                playlist.Select_Add(next, kAnchorKeyboard);
            else
                playlist.Select_Single(next);
        } else if (!extend) {
            // Only group heads are left below, so a plain move wraps to the first song, while an
            // extending one changes nothing.
            playlist.Select_Single(FindSong(playlist, 0, 1));
        }
    } else if (c == count - 1 && !extend) {
        playlist.Select_Single(FindSong(playlist, 0, 1));
        // EnsureVisible would scroll no further than the song itself; going to row 0 also shows a
        // group head above it.
        SetTopIndex(0, true);
    }
    EnsureVisible(playlist.GetLastSelectedInOrder());
}

void CSkinMgr_Playlist::SelectPrev(bool extend)
{
    if (IsLoadingPlaylist() || !GPlaylist)
        return;
    CPlaylist& playlist = *GPlaylist;
    const int count = playlist.GetSongCount();
    const int c = playlist.GetLastSelectedInOrder();
    if (playlist.GetSelectionCount() == 0) {
        playlist.Select_Single(std::min(m_nTopIndex + m_nVisibleRows / 2, count - 1));
    } else if (c > 0 && c <= count - 1) {
        // The mirror of SelectNext: the cursor at the lower end means the selection was grown
        // downward, so going up takes that song off again.
        if (extend && c == playlist.GetLastSelected() && playlist.GetSelectionAnchor() == kAnchorKeyboard &&
            playlist.GetSelectionCount() > 1) {
            playlist.Select_Remove(c);
            playlist.Select_Add(playlist.GetLastSelectedInOrder(), kAnchorKeyboard);
        } else if (const int prev = FindSong(playlist, c - 1, -1); prev >= 0) {
            if (extend)
                playlist.Select_Add(prev, kAnchorKeyboard);
            else
                playlist.Select_Single(prev);
        } else if (!extend) {
            playlist.Select_Single(FindSong(playlist, count - 1, -1));
        }
    } else if (c == 0 && !extend) {
        playlist.Select_Single(FindSong(playlist, count - 1, -1));
    }
    EnsureVisible(playlist.GetLastSelectedInOrder());
}

void CSkinMgr_Playlist::Refresh(bool resetScroll)
{
    if (GPlaylist)
        GPlaylist->Select_Clear();
    if (resetScroll) {
        if (m_Scrollbar.IsCreated())
            m_Scrollbar.SetPos(0.0f, true, false);
        SetTopIndex(0, true);
    }
    Redraw();
}

void CSkinMgr_Playlist::UpdateScrollbarPos()
{
    // Cleared before the early return, so a request that comes while there is no window does not
    // stay pending.
    m_bScrollbarPosRequested = false;
    if (!m_bCreated || !m_Scrollbar.IsCreated())
        return;
    const int count = SongCount();
    const bool arranging = GPlaylist && GPlaylist->IsArranging();
    // Needing more songs than rows also keeps the divisor below above zero.
    if (count > m_nVisibleRows && !IsLoadingPlaylist() && !arranging) {
        m_Scrollbar.SetEnabled(true);
        // The position is a percentage of the scrollable rows: top 45 of 100 songs with 10 rows
        // gives 45 * 100 / 90 = 50.
        m_Scrollbar.SetPos(static_cast<float>(m_nTopIndex) * 100.0f / static_cast<float>(count - m_nVisibleRows),
                           false, false);
    } else {
        m_Scrollbar.SetEnabled(false);
    }
}

void CSkinMgr_Playlist::UpdateScrollbarRange()
{
    m_bScrollbarRangeRequested = false;
    if (!m_bCreated || !m_Scrollbar.IsCreated())
        return;
    const int count = SongCount();
    // The visible share of the list: 10 rows of 40 songs give 0.25. An empty list counts as wholly
    // visible, which also avoids dividing by zero.
    m_Scrollbar.SetPeakSize(count > 0 ? static_cast<float>(m_nVisibleRows) / static_cast<float>(count) : 1.0f);
    m_Scrollbar.SetStepValue(static_cast<float>(count) * 0.0025f);
}

// The user moved the scroll bar: the rows follow its position.
LRESULT CSkinMgr_Playlist::OnScrollbarMoved(WPARAM, LPARAM)
{
    const double rows = static_cast<double>(SongCount() - m_nVisibleRows);
    // The reverse of UpdateScrollbarPos: 90 scrollable rows at position 50 give row 45. Rounding
    // keeps a float position slightly under a row from falling back to the row before.
    const int top = static_cast<int>(RoundDouble(rows * m_Scrollbar.GetPos() * 0.01, 0));
    if (top != m_nTopIndex) {
        SetTopIndex(top, false);
        SetDirty();
    }
    return 0;
}
