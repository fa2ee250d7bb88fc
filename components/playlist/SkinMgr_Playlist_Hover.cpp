// The row tooltip ("line expansion"): resting on a row whose text is cut
// shows the whole text in a tooltip laid exactly over the row, in the row's
// own colours, after a short delay.

#include "components/playlist/SkinMgr_Playlist.h"

#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/windows/AdvToolTip.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/SkinMgr.h"

namespace {

// The playlist's entries of the skin's colour table.
constexpr int kBackground = 1;
constexpr int kTextNormal = 2;  // active, queued and group head follow
constexpr int kTextHighlighted = 5;
constexpr int kSelectedTextNormal = 6;
constexpr int kGroupHeadLeft = 9;
constexpr int kSelectionLeft = 11;
constexpr int kLastSelectionLeft = 14;
constexpr int kBorderNormal = 24;  // selected and highlighted follow
constexpr int kTipShown = 5000;
constexpr int kGroupIndent = 10;

enum TipSlot { kTipText = 0, kTipBorder = 1, kTipBackground = 2 };

}  // namespace

void CSkinMgr_Playlist::CancelHover(bool fade)
{
    if (m_bCreated)
        KillTimer(kHoverTimer);
    m_strHoverText.Empty();
    if (!m_pToolTip)
        return;
    if (fade)
        m_pToolTip->FadeOut();
    else
        m_pToolTip->Hide();
}

void CSkinMgr_Playlist::TrackHover(CPoint point)
{
    if (!m_bLineExpand || !GPlaylist)
        return;
    const CPlaylist& playlist = *GPlaylist;
    const int row = RowFromPoint(point.y);
    const CSong* song = row >= 0 ? playlist.GetSongAt(row) : nullptr;
    if (!song) {
        CancelHover(true);
        m_nHoverSongID = -1;
        return;
    }
    const bool head = song->m_nFlags & SONGFLAG_GROUPHEAD;
    // Group heads carry no song id; they are told apart by their row.
    const int id = head ? -2 - row : static_cast<int>(song->m_nSongID);
    if (id == m_nHoverSongID)
        return;
    const bool grouped = playlist.IsGrouped() != 0;
    CString text;
    if (!head && m_bShowIndex && !grouped)
        text.Format("%d. %s", row + 1, song->m_strListTitle.GetString());
    else
        text = grouped ? song->m_strGroupedTitle : song->m_strListTitle;

    int room = m_nRowWidth - 3;
    int x = -1;
    int y = (row - m_nTopIndex) * m_nRowHeight - 1;
    if (head) {
        room = m_nRowWidth - 6;
        if (m_bShowTime) {
            CString tail;
            tail.Format("%d | %s", song->GetGroupMemberCount(), song->m_strLength.GetString());
            room -= static_cast<int>(MeasureText(tail, m_RowFont.GetFont()).cx);
        }
        y += 2;
    } else {
        if (m_bShowTime)
            room -= m_nTimeColumnWidth;
        if (song->m_nFlags & SONGFLAG_FAVORITE)
            room -= m_nMarkColumnWidth;
        if (grouped) {
            room -= kGroupIndent;
            x = 9;
        }
    }
    m_nHoverSongID = id;
    m_HoverPoint = POINT{x, y};
    if (static_cast<int>(MeasureText(text, m_RowFont.GetFont()).cx) < room) {
        CancelHover(true);
        return;
    }

    if (m_pToolTip) {
        const bool selected = playlist.IsSelected(row);
        const bool active = song->m_nFlags & SONGFLAG_ACTIVE;
        const bool queued = GPlayer && static_cast<int32_t>(song->m_nSongID) == GPlayer->GetPlayAsNextSongID();
        const int shade = active ? 1 : queued ? 2 : 0;
        int textColor = (selected ? kSelectedTextNormal : kTextNormal) + shade;
        int background = kBackground;
        int border = kBorderNormal;
        if (head) {
            textColor = kTextHighlighted;
            background = kGroupHeadLeft;
            border = kBorderNormal + 2;
        } else if (selected) {
            const bool last = playlist.GetSelectionCount() > 1 && playlist.GetLastSelectedInOrder() == row;
            background = last ? kLastSelectionLeft : kSelectionLeft;
            border = kBorderNormal + 1;
        }
        m_pToolTip->SetColor(kTipText, m_Skin.GetColor(textColor));
        m_pToolTip->SetColor(kTipBorder, m_Skin.GetColor(border));
        m_pToolTip->SetColor(kTipBackground, m_Skin.GetColor(background));
    }
    m_strHoverText = text;
    if (m_nLineExpandDelay == 0)
        ShowHoverTip();
    else if (m_bCreated)
        SetTimer(kHoverTimer, m_nLineExpandDelay, nullptr);
}

void CSkinMgr_Playlist::ShowHoverTip()
{
    if (m_bCreated)
        KillTimer(kHoverTimer);
    const bool loading = GLoadingMgr && GLoadingMgr->IsLoadingPlaylist();
    if (loading || GetSkinManagerServices().MainWnd_IsLocked() || !m_pToolTip || m_strHoverText.IsEmpty())
        return;
    m_pToolTip->SetText(m_strHoverText, true);
    m_pToolTip->ShowAt(m_HoverPoint.x, m_HoverPoint.y, kTipShown);
}
