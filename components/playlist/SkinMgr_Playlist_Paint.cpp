// The playlist window's picture: the skin's background layers, one row per
// visible entry (selection band, text colour, index and title, error text,
// time and marks; group heads with their band), the drop line, and while a
// playlist file loads or the list is arranged the progress text instead.
//
// The rows are read under the playlist's access lock, taken without waiting:
// while another thread changes the list the window keeps its last picture
// and paints again at the next frame, so a paint never reads a list halfway
// through a change and the main thread never waits for the loader.

#include "components/playlist/SkinMgr_Playlist.h"

#include "components/playlist/PlaylistProgress.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Gdi.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/RuntimeServices.h"
#include "runtime/SystemVersion.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/manager/layers/DrawProgressText.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <optional>

namespace {

// The playlist's entries of the skin's colour table.
constexpr int kBackground = 1;
constexpr int kTextNormal = 2;  // active and queued follow
constexpr int kTextHighlighted = 5;
constexpr int kSelectedTextNormal = 6;  // active and queued follow
constexpr int kBandFrame = 13;
constexpr int kProgressFull = 30;
constexpr int kProgressEmpty = 31;
constexpr COLORREF kErrorColor = RGB(240, 0, 0);
constexpr COLORREF kDropAtEndColor = RGB(255, 160, 50);
constexpr int kTextLeft = 3;
constexpr int kGroupIndent = 10;
// The active song's mark in a grouped list: a right-pointing double angle
// quotation mark (0xBB of the Windows code page), as the text is UTF-8.
constexpr const char* kActiveMark = "\xC2\xBB";
constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

void DrawText(HDC dc, const CString& text, RECT rect, UINT format)
{
    DrawTextA(dc, text.GetString(), text.GetLength(), &rect, format);
}


}  // namespace

void CSkinMgr_Playlist::OnPaint()
{
    CoverUnshownRows();
    CPaintDC paint(this);
    const int width = ComponentWidth();
    const int height = ComponentHeight();
    if (width <= 0 || height <= 0)
        return;
    // The copy is there to show the last picture while another thread holds
    // the list. An empty list that nothing loads into or arranges is drawn
    // straight, until the copy is first needed.
    if (!m_Frame.IsCreated() && ShowsNoRows() && PaintTo(paint.m_hDC))
        return;
    const bool fresh = !m_Frame.IsCreated() || m_Frame.GetWidth() != width || m_Frame.GetHeight() != height;
    if (fresh)
        m_Frame.CreateBlank(width, height, "CSkinMgr_Playlist frame");
    if (const HDC dc = m_Frame.GetDC("CSkinMgr_Playlist::OnPaint()")) {
        if (!PaintTo(dc)) {
            if (fresh)
                FillSolidRectXYWH(dc, 0, 0, width, height, m_Skin.GetColor(kBackground));
            SetDirty();
        }
        m_Frame.ReleaseDC(dc);
    }
    m_Frame.Draw(paint.m_hDC, 0, 0, nullptr);
}

void CSkinMgr_Playlist::CoverUnshownRows()
{
    if (m_nShownCount < 0) {
        Invalidate(FALSE);
        return;
    }
    const int first = std::max(m_nShownCount - m_nTopIndex, 0);
    if (first >= m_nVisibleRows)
        return;
    const RECT rows{0, first * m_nRowHeight, ComponentWidth(), m_nVisibleRows * m_nRowHeight};
    InvalidateRect(&rows, FALSE);
}

bool CSkinMgr_Playlist::ShowsNoRows() const
{
    const CPlaylist* playlist = GPlaylist;
    return !playlist || (playlist->IsEmpty() && !playlist->IsArranging() &&
                         !(GLoadingMgr && GLoadingMgr->IsLoadingPlaylist()));
}

bool CSkinMgr_Playlist::PaintTo(HDC dc)
{
    CPlaylist* playlist = GPlaylist;
    const bool loading = GLoadingMgr && GLoadingMgr->IsLoadingPlaylist();
    const bool progress = playlist && (loading || playlist->IsArranging());
    std::optional<CPlaylist::TryAccess> access;
    if (playlist && !progress) {
        access.emplace(*playlist, "CSkinMgr_Playlist::OnPaint()", kLockWait);
        if (!*access)
            return false;
    }
    ++m_nPaintCount;
    m_nShownCount = playlist && !progress ? playlist->GetSongCount() : -1;
    if (m_Gradients.NeedsRebuild())
        m_Gradients.Rebuild();
    m_nTopIndex = std::max(m_nTopIndex, 0);
    FillSolidRectXYWH(dc, 0, 0, ComponentWidth(), ComponentHeight(), m_Skin.GetColor(kBackground));
    DrawLayers(dc, 0);
    SetBkMode(dc, TRANSPARENT);
    if (progress)
        PaintProgress(dc, *playlist, loading);
    else if (playlist && !playlist->IsEmpty())
        PaintRows(dc, *playlist);
    DrawLayers(dc, kLayerCount / 2);
    return true;
}

void CSkinMgr_Playlist::DrawLayers(HDC dc, int first)
{
    for (int id = first; id < first + kLayerCount / 2; ++id) {
        SkinLayer& layer = m_Layers[static_cast<size_t>(id)];
        if (layer.bInUse)
            SkinLayer_Draw(m_Skin, dc, layer, true, true);
    }
}

void CSkinMgr_Playlist::DrawBand(HDC dc, int band, int y, int height) const
{
    const auto kind = static_cast<PlaylistGradients::Band>(band);
    if (m_Gradients.NeedsBitmap(kind))
        m_Gradients.GetBitmap(kind).Draw(dc, 0, y, nullptr, 255);
    else
        FillSolidRectXYWH(dc, 0, y, m_nRowWidth, height, m_Gradients.GetLeft(kind).rgb);
}

void CSkinMgr_Playlist::PaintRows(HDC dc, const CPlaylist& playlist)
{
    const HGDIOBJ previous = SelectObject(dc, m_RowFont.GetFont());
    const RowContext context{playlist.IsGrouped() != 0, playlist.GetSelectionCount(),
                             playlist.GetLastSelectedInOrder(), playlist.GetFirstSelected()};
    const CSong* song = playlist.GetSongAt(m_nTopIndex);
    for (int r = 0; song && r < m_nVisibleRows; ++r, song = playlist.GetSongAfter(song)) {
        if (song->m_nFlags & SONGFLAG_GROUPHEAD)
            PaintGroupHead(dc, *song, r);
        else
            PaintSongRow(dc, playlist, *song, r, context);
    }
    if (m_bDragValid)
        PaintDropLine(dc, playlist.GetSongCount());
    if (m_bStepMode && m_PressPoint.x >= 0)
        DrawFrameRect(dc, std::min(m_PressPoint.x, m_MousePoint.x), std::min(m_PressPoint.y, m_MousePoint.y),
                      std::max(m_PressPoint.x, m_MousePoint.x) + 1, std::max(m_PressPoint.y, m_MousePoint.y) + 1, 1,
                      m_Skin.GetColor(kBandFrame));
    SelectObject(dc, previous);
}

void CSkinMgr_Playlist::PaintSongRow(HDC dc, const CPlaylist& playlist, const CSong& song, int row,
                                     const RowContext& context)
{
    const int index = song.m_nIndex;
    const int y = row * m_nRowHeight;
    const bool selected = playlist.IsSelected(index);
    const bool active = song.m_nFlags & SONGFLAG_ACTIVE;
    const bool favorite = song.m_nFlags & SONGFLAG_FAVORITE;
    const bool queued = GPlayer && static_cast<int32_t>(song.m_nSongID) == GPlayer->GetPlayAsNextSongID();
    const bool repeat = GPlayer && static_cast<int32_t>(song.m_nSongID) == GPlayer->GetRepeatSongID();

    if (selected) {
        const bool atHead = !playlist.IsSelected(index - 1) || index == context.firstSelected;
        const bool current = context.selectionCount > 1 && index == context.lastSelected;
        const int band = atHead ? (current ? PlaylistGradients::SelAtHeadCurrent : PlaylistGradients::SelAtHead)
                                : (current ? PlaylistGradients::SelAtMiddleCurrent : PlaylistGradients::SelAtMiddle);
        const int top = atHead ? y + 1 : y;
        const int height = atHead ? m_nRowHeight - 1 : m_nRowHeight;
        DrawBand(dc, band, top, height);
        m_LastBandRect = RECT{0, top, m_nRowWidth, top + height};
    }

    const int shade = active ? 1 : queued ? 2 : 0;
    SetTextColor(dc, m_Skin.GetColor((selected ? kSelectedTextNormal : kTextNormal) + shade));
    const int timeWidth = m_bShowTime ? m_nTimeColumnWidth : 0;
    RECT text{kTextLeft, y, m_nRowWidth - timeWidth - (favorite ? m_nMarkColumnWidth : 0), y + m_nRowHeight};
    if (context.grouped) {
        if (active)
            DrawText(dc, kActiveMark, text, kRowFormat);
        text.left += kGroupIndent;
    }

    CString title;
    if (m_bShowIndex && !context.grouped)
        title.Format("%d. %s", index + 1, song.m_strListTitle.GetString());
    else
        title = context.grouped ? song.m_strGroupedTitle : song.m_strListTitle;
    if (song.m_nError != 0) {
        const CString error = song.GetErrorText();
        const int width = static_cast<int>(MeasureTextOnDC(error, dc).cx);
        text.right -= width;
        const COLORREF color = GetTextColor(dc);
        SetTextColor(dc, kErrorColor);
        DrawText(dc, error, RECT{text.right, y, text.right + width, y + m_nRowHeight}, kRowFormat);
        SetTextColor(dc, color);
    }
    DrawText(dc, title, text, kRowFormat);

    const int timeLeft = m_nRowWidth - timeWidth;
    if (m_bShowTime)
        DrawText(dc, "[" + song.m_strLength + "]", RECT{timeLeft, y, m_nRowWidth, y + m_nRowHeight},
                 kRowFormat | DT_CENTER);

    const char* marks = favorite && repeat && active ? " p g" : favorite ? "   g" : repeat && active ? "   p" : nullptr;
    if (marks) {
        const HGDIOBJ previous = SelectObject(dc, m_SymbolFont.GetFont());
        DrawText(dc, marks, RECT{timeLeft - m_nMarkColumnWidth, y - 1, timeLeft, y + m_nRowHeight - 1},
                 kRowFormat | DT_CENTER);
        SelectObject(dc, previous);
    }
    // The repeat mark stays with the song that plays: once another one is
    // active it is gone for good.
    if (repeat && !active)
        GPlayer->SetRepeatSongID(-1);
}

void CSkinMgr_Playlist::PaintGroupHead(HDC dc, const CSong& song, int row)
{
    const int y = row * m_nRowHeight;
    DrawBand(dc, PlaylistGradients::GroupHead, y + 1, m_nRowHeight - 1);
    SetTextColor(dc, m_Skin.GetColor(kTextHighlighted));
    RECT text{kTextLeft, y, m_nRowWidth - kTextLeft, y + m_nRowHeight};
    if (m_bShowTime) {
        CString summary;
        summary.Format("%d | %s", song.GetGroupMemberCount(), song.m_strLength.GetString());
        DrawText(dc, summary, text, kRowFormat | DT_RIGHT);
        text.right -= static_cast<int>(MeasureTextOnDC(summary, dc).cx);
    }
    DrawText(dc, song.m_strGroupedTitle, text, kRowFormat);
}

// A one-pixel line below the row after which the selection would go.
void CSkinMgr_Playlist::PaintDropLine(HDC dc, int count)
{
    const int y = (m_nDragTarget - m_nTopIndex + 1) * m_nRowHeight;
    if (y < 0 || y > ComponentHeight())
        return;
    if (m_Gradients.NeedsBitmap(PlaylistGradients::DragTarget)) {
        m_Gradients.GetBitmap(PlaylistGradients::DragTarget).Draw(dc, 0, y, nullptr, 255);
        return;
    }
    const int quarter = m_nRowWidth / 4;
    const COLORREF left = m_Gradients.GetLeft(PlaylistGradients::DragTarget).rgb;
    const COLORREF right = m_Gradients.GetRight(PlaylistGradients::DragTarget).rgb;
    const COLORREF middle = m_nDragTarget >= count - 1 ? kDropAtEndColor : m_Gradients.GetDropMiddle().rgb;
    FillGradient(dc, 0, y, quarter, 1, left, middle, 1, 0);
    FillSolidRectXYWH(dc, quarter, y, m_nRowWidth - 2 * quarter, 1, middle);
    FillGradient(dc, m_nRowWidth - quarter, y, quarter, 1, middle, right, 1, 0);
}

void CSkinMgr_Playlist::PaintProgress(HDC dc, const CPlaylist& playlist, bool loading)
{
    const CString text = GetRuntimeServices().GetLanguageText(loading ? "QuorixLang.Playlist.Progress|Loading"
                                                                      : "QuorixLang.Playlist.Progress|Arranging");
    // Only the progress shows it: it is made when first shown, not with the window.
    if (m_LargeFont.GetId() == -1) {
        m_LargeFont.Acquire(200, GetOSVersion() >= 6 ? "Courier New Fett" : "Courier New");
        m_LargeFont.SetStyle(0, FW_BOLD);
    }
    const HGDIOBJ previous = SelectObject(dc, m_LargeFont.GetFont());
    SkinLayer* layers[kLayerCount];
    for (int i = 0; i < kLayerCount; ++i)
        layers[i] = &m_Layers[static_cast<size_t>(i)];
    DrawProgressText(m_Skin, dc, 0, 0, m_nRowWidth, ComponentHeight(), layers, kLayerCount, text,
                     ComputeProgressPercent(playlist), m_Skin.GetColor(kProgressFull), m_Skin.GetColor(kProgressEmpty));
    SelectObject(dc, previous);
}
