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

#include <optional>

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

// What the tooltip needs of the hovered row, copied under the playlist's lock.
struct HoveredRow {
    int id = -1;  // -1: no entry at the row
    bool head = false;
    bool grouped = false;
    bool favorite = false;
    bool active = false;
    bool queued = false;
    bool selected = false;
    bool lastSelected = false;
    CString text;
    CString tail;  // a group head's member count and length
};

// The row under the point; nullopt when another thread holds the list
// beyond a frame's wait, and the hover stays as it is until the next move.
std::optional<HoveredRow> ReadHoveredRow(CPlaylist& playlist, int row, bool showIndex)
{
    const CPlaylist::TryAccess access(playlist, "CSkinMgr_Playlist::TrackHover()", CSkinMgr_Playlist::kLockWait);
    if (!access)
        return std::nullopt;
    HoveredRow hovered;
    const CSong* song = row >= 0 ? playlist.GetSongAt(row) : nullptr;
    if (!song)
        return hovered;
    hovered.head = song->m_nFlags & SONGFLAG_GROUPHEAD;
    // Group heads carry no song id; they are told apart by their row.
    hovered.id = hovered.head ? -2 - row : static_cast<int>(song->m_nSongID);
    hovered.grouped = playlist.IsGrouped() != 0;
    if (!hovered.head && showIndex && !hovered.grouped)
        hovered.text.Format("%d. %s", row + 1, song->m_strListTitle.GetString());
    else
        hovered.text = hovered.grouped ? song->m_strGroupedTitle : song->m_strListTitle;
    if (hovered.head)
        hovered.tail.Format("%d | %s", song->GetGroupMemberCount(), song->m_strLength.GetString());
    hovered.favorite = song->m_nFlags & SONGFLAG_FAVORITE;
    hovered.active = song->m_nFlags & SONGFLAG_ACTIVE;
    hovered.queued = GPlayer && static_cast<int32_t>(song->m_nSongID) == GPlayer->GetPlayAsNextSongID();
    hovered.selected = playlist.IsSelected(row);
    hovered.lastSelected = playlist.GetSelectionCount() > 1 && playlist.GetLastSelectedInOrder() == row;
    return hovered;
}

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
    const int row = RowFromPoint(point.y);
    const std::optional<HoveredRow> read = ReadHoveredRow(*GPlaylist, row, m_bShowIndex);
    if (!read)
        return;
    const HoveredRow& hovered = *read;
    if (hovered.id == -1) {
        CancelHover(true);
        m_nHoverSongID = -1;
        return;
    }
    if (hovered.id == m_nHoverSongID)
        return;

    int room = m_nRowWidth - 3;
    int x = -1;
    int y = (row - m_nTopIndex) * m_nRowHeight - 1;
    if (hovered.head) {
        room = m_nRowWidth - 6;
        if (m_bShowTime)
            room -= static_cast<int>(MeasureText(hovered.tail, m_RowFont.GetFont()).cx);
        y += 2;
    } else {
        if (m_bShowTime)
            room -= m_nTimeColumnWidth;
        if (hovered.favorite)
            room -= m_nMarkColumnWidth;
        if (hovered.grouped) {
            room -= kGroupIndent;
            x = 9;
        }
    }
    m_nHoverSongID = hovered.id;
    m_HoverPoint = POINT{x, y};
    if (static_cast<int>(MeasureText(hovered.text, m_RowFont.GetFont()).cx) < room) {
        CancelHover(true);
        return;
    }

    if (m_pToolTip) {
        const int shade = hovered.active ? 1 : hovered.queued ? 2 : 0;
        int textColor = (hovered.selected ? kSelectedTextNormal : kTextNormal) + shade;
        int background = kBackground;
        int border = kBorderNormal;
        if (hovered.head) {
            textColor = kTextHighlighted;
            background = kGroupHeadLeft;
            border = kBorderNormal + 2;
        } else if (hovered.selected) {
            background = hovered.lastSelected ? kLastSelectionLeft : kSelectionLeft;
            border = kBorderNormal + 1;
        }
        m_pToolTip->SetColor(kTipText, m_Skin.GetColor(textColor));
        m_pToolTip->SetColor(kTipBorder, m_Skin.GetColor(border));
        m_pToolTip->SetColor(kTipBackground, m_Skin.GetColor(background));
    }
    m_strHoverText = hovered.text;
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
