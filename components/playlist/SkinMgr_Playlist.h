#pragma once
// The playlist window: a skinned child window that shows consecutive rows of
// the playlist (songs and group heads) with a skinned scroll bar beside them.
// It owns no songs: rows, flags and the selection live in CPlaylist; the
// window keeps the view (the first visible row, the row metrics, the display
// options) and the flags that ask for a repaint. The skin decides where it
// sits (its CSkinEmbedding record): in a panel of the main window or in a
// frame of its own.
//
// Main thread only, but for SetDirty and the two scroll-bar requests, which
// any thread may call: they set flags that the frame timer turns into one
// repaint per frame. The window never repaints from anywhere else.

#include "components/SkinEmbedding.h"
#include "components/playlist/PlaylistGradients.h"
#include "platform/mfc/windows/Wnd.h"
#include "playlist/model/PlaylistSelection.h"
#include "runtime/tasks/Stopwatch.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/controls/SkinScrollbar.h"
#include "skin/manager/layers/SkinLayer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

class CAdvToolTip;
class CPlaylist;
class CPlaylistBorder;
class CSong;
class CSkinMgr;
struct SkinComponentPlacement;
struct UndeletedFile;

class CSkinMgr_Playlist : public CWnd, public CSkinEmbedding {
public:
    static constexpr const char* kWindowClass = "Quorix_SkinPlaylist_WndClass";
    static constexpr UINT_PTR kFrameTimer = 10;
    static constexpr UINT_PTR kHoverTimer = 20;
    // How long a paint or a hover waits for another thread's change of the
    // list. An append holds the lock for microseconds, but a loader appends
    // thousands a second: giving up at once missed a whole frame now and
    // then. A long holder still holds up a frame only this much; the next
    // frame tries again.
    static constexpr std::chrono::milliseconds kLockWait{4};
    static constexpr const char* kAutoScrollUpTask = "AutoScrollUp";
    static constexpr const char* kAutoScrollDownTask = "AutoScrollDown";
    static constexpr int kDefaultRowHeight = 13;
    static constexpr int kDefaultVisibleRows = 10;
    static constexpr int kLayerCount = 6;  // underlay border, client, decal; overlay the same

    explicit CSkinMgr_Playlist(CSkinMgr& skin);
    ~CSkinMgr_Playlist() override;

    // Lifecycle, driven by the skin manager. Create runs once: a second call
    // returns 0. The rest do their window steps only once the window exists.
    BOOL Create(CWnd* parent);
    // The embedding rectangle, row width, scroll bar, visibility, settings,
    // frame timer and background layers again; then a repaint.
    void ApplyConfig();
    // The skin's colours and gradients; then a repaint.
    void ApplySkin();
    void SetParentWnd(CWnd* parent);
    void UpdateVisibility(bool show);
    // The embedding reset also forgets the quick-access width.
    void Reset() override;
    // The skin's row height and the rows the component's height holds.
    void SetRowMetrics(int rowHeight, int visibleRows);
    // The embedding record, the quick-access width and the visible rows from
    // the skin manager's placement of the playlist.
    void TakePlacement(const SkinComponentPlacement& placement);
    void SetQuickAccessWidth(int width) { m_nQuickAccessWidth = width; }
    int GetQuickAccessWidth() const { return m_nQuickAccessWidth; }

    // The view.
    void SetTopIndex(int top, bool redraw);
    int GetTopIndex() const { return m_nTopIndex; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetRowWidth() const { return m_nRowWidth; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    void SetCurSel(int index);
    void EnsureVisible(int index);
    void FollowPlayingSong();
    void ScrollToPlayingSong();
    void ScrollToNextSong();
    void FollowAppend();
    void SelectPrev(bool extend);
    void SelectNext(bool extend);
    void Refresh(bool resetScroll);
    // The playlist entry under a client y; -1 below the last entry.
    int RowFromPoint(int y) const;
    // A wheel turn (WHEEL_DELTA units, negative towards the user): four
    // rows a notch, as far as the list goes.
    void HandleMouse_Wheel(UINT flags, int delta);

    // Repaint requests, from any thread.
    void SetDirty() { Request(m_bDirty); }
    void RequestScrollbarPos() { Request(m_bScrollbarPosRequested); }
    void RequestScrollbarRange() { Request(m_bScrollbarRangeRequested); }
    // FollowAppend at the next frame, and the appended rows drawn that come
    // into view: a loader appending thousands of songs asks once a frame,
    // not once a song, and repaints nothing while the rows shown stay.
    void RequestFollowAppend() { Request(m_bFollowAppendRequested); }
    bool IsDirty() const { return m_bDirty; }
    // Invalidates the window at once (the frame timer's step).
    void Redraw();
    void UpdateScrollbarPos();
    void UpdateScrollbarRange();

    // Set by the main window's key handling: a held key keeps the view still.
    void SetKeyHeld(bool held) { m_bKeyHeld = held; }
    void SetAutoFollow(bool follow) { m_bAutoFollow = follow; }
    bool IsAutoFollow() const { return m_bAutoFollow; }
    // The quick-access popup: the window itself, re-parented into a popup at
    // the work area's bottom right, and given back with the selection, the
    // top row, its place and its visibility exactly as before.
    bool IsQuickAccess() const { return m_bQuickAccess; }
    void ShowQuickAccess();
    void HideQuickAccess();
    CPlaylistBorder* GetQuickAccessPopup() const { return m_pQuickAccess.get(); }

    // Input from the main window's keys: Space starts a two-hand drag,
    // Escape (and Space's release) ends it.
    void OnKeySpace();
    void OnKeyEscape();
    // The row tooltip: timer 20 stopped, the tip faded out or hidden at once.
    void CancelHover(bool fade);
    // The AutoScroll task bodies (every 50 ms while resumed).
    void AutoScrollUp();
    void AutoScrollDown();
    // Whether a drop now would move the selection.
    bool IsDragValid() const;
    bool IsDragMode() const { return m_bDragMode; }
    int GetDragTarget() const { return m_nDragTarget; }
    bool IsStepMode() const { return m_bStepMode; }
    const CAdvToolTip* GetToolTip() const { return m_pToolTip.get(); }
    // The text the row tooltip shows after the hover delay; empty when none is due.
    const CString& GetHoverText() const { return m_strHoverText; }
    void SetLineExpandDelay(UINT delay) { m_nLineExpandDelay = delay; }

    // The operations on the selection (the song menu's entries, the double
    // click and the middle click). Each checks the main window's input lock
    // and the playlist's access itself and refuses with a warning that names it.
    void Action2CurSel_Play();
    void Action2CurSel_PlayAsNext();
    void Action2CurSel_Repeat();
    void Action2CurSel_SwitchFavorite();
    void Action2CurSel_ShowID3Tag();
    // From the user (index -1, a new access) or from a task thread (the entry
    // at index, under the task's access id). The list work runs under the
    // playlist's lock on the calling thread; every window effect goes to the
    // main thread.
    void Action2CurSel_Remove(int index, ULONGLONG accessId, bool physically);
    void Action2CurSel_Export2Playlist();
    void Action2CurSel_Export2Dir();
    bool IsSongInfoRunning() const { return m_bSongInfoRunning; }

    const CSkinScrollbar& GetScrollbar() const { return m_Scrollbar; }
    const PlaylistGradients& GetGradients() const { return m_Gradients; }
    // The frame timer's step: following appended songs, a repaint when
    // dirty, then the scroll-bar requests.
    void OnFrame();
    // Paints the window's picture into a device context of its client size;
    // false, painting nothing, while another thread holds the playlist.
    bool PaintTo(HDC dc);
    // Pictures painted so far (each from the frame timer or a system request).
    int GetPaintCount() const { return m_nPaintCount; }
    // The selection band painted last, in client coordinates.
    const RECT& GetLastBandRect() const { return m_LastBandRect; }

    // Mouse input (SkinMgr_Playlist_Input.cpp); public for the frames that
    // hand their wheel on and for synthetic input.
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnNcDestroy();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnScrollbarMoved(WPARAM, LPARAM);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMButtonDown(UINT flags, CPoint point);
    afx_msg void OnMButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnQuickAccessPoint(WPARAM, LPARAM point);
    BOOL PreTranslateMessage(MSG* msg) override { return CWnd::PreTranslateMessage(msg); }
    DECLARE_MESSAGE_MAP()

private:
    // What every row of one paint shares.
    struct RowContext {
        bool grouped;
        int selectionCount;
        int lastSelected;
        int firstSelected;
    };

    int ComponentWidth() const { return m_Rect.right - m_Rect.left; }
    int ComponentHeight() const { return m_Rect.bottom - m_Rect.top; }
    int MaxTopIndex(int count) const;
    // Centres the lowest selected entry (ScrollToPlayingSong, FollowPlayingSong).
    void CentreSelection(int count);
    bool IsViewFrozen() const;
    // Invalidates the rows appended since the last picture that lie in view.
    void ShowAppendedRows();
    void PlaceScrollbar();
    void BuildLayers();
    void ReleaseLayers();
    void RestartFrameTimer();
    // Sets the flag and starts the frames if they rest: the frame timer runs
    // only while requests come, so an idle playlist never wakes the program.
    void Request(std::atomic<bool>& flag);
    bool HasRequests() const;
    void RegisterAutoScrollTasks();

    // Input (SkinMgr_Playlist_Input.cpp).
    bool IsInputLocked() const;
    void BeginPress();
    void EndPress();
    void HandleDoubleClick(CPoint point);
    void SelectRange(int start, int end, int anchor);
    void SelectRowAlone(int row);
    // The row the quick-access popup selects for a client y.
    void QuickAccessSelect(int y);
    void MoveSelectionToDragTarget();
    void TrackDrag(CPoint point);
    void TrackRubberBand(CPoint point);
    void TrackQuickAccess(CPoint point);
    void SuspendAutoScroll();
    void RunAutoScroll(bool up, bool down);
    bool IsAtEnd() const;
    // The row tooltip (SkinMgr_Playlist_Hover.cpp).
    void TrackHover(CPoint point);
    void ShowHoverTip();
    // The selection's start for a range: the first selected in order for
    // anchor kind `firstKind`, else the most recent.
    int RangeStart(int firstKind) const;
    // Where the rubber band's range starts: the selection's start, or the
    // last entry for a band begun below it; -1 for none.
    int BandStart() const;
    // The window effects of a removal, on the main thread.
    void AfterRemove(int removedSelection, int restartIndex);
    // One message naming each file a removal was to delete that stayed, and why.
    static void ShowUndeletedFiles(const std::vector<UndeletedFile>& undeleted);

    // Painting (SkinMgr_Playlist_Paint.cpp).
    // Adds to the paint about to begin every row in view from the first one
    // the screen has not shown to the view's end. A paint reads the list as
    // it is when it runs, which may hold more rows than the request for it
    // saw (a loader appends meanwhile, or the paint is the system's): it
    // marks every row it reads as shown, so each must reach the screen.
    void CoverUnshownRows();
    // An empty list, with no playlist file loading and no arranging.
    bool ShowsNoRows() const;
    void PaintRows(HDC dc, const CPlaylist& playlist);
    void PaintSongRow(HDC dc, const CPlaylist& playlist, const CSong& song, int row, const RowContext& context);
    void PaintGroupHead(HDC dc, const CSong& song, int row);
    void PaintDropLine(HDC dc, int count);
    void DrawBand(HDC dc, int band, int y, int height) const;
    void PaintProgress(HDC dc, const CPlaylist& playlist, bool loading);
    void DrawLayers(HDC dc, int first);

    CSkinMgr& m_Skin;

    // Display options.
    bool m_bAutoFollow = true;
    bool m_bShowIndex = true;
    bool m_bShowTime = true;

    CFontHandle m_RowFont;
    CFontHandle m_SymbolFont;
    CFontHandle m_LargeFont;

    int m_nRowHeight = kDefaultRowHeight;
    int m_nRowWidth = 0;
    int m_nVisibleRows = kDefaultVisibleRows;
    int m_nTopIndex = 0;

    CSkinScrollbar m_Scrollbar;

    std::atomic<bool> m_bDirty{false};
    std::atomic<bool> m_bScrollbarPosRequested{false};
    std::atomic<bool> m_bScrollbarRangeRequested{false};
    std::atomic<bool> m_bFollowAppendRequested{false};
    std::atomic<bool> m_bFramesRunning{false};  // a frame is posted or the frame timer runs
    bool m_bFrameTimerSet = false;              // main thread only
    // Where requests from other threads post their frame: the window while
    // it lives, which they must not read from the window object as it goes.
    std::atomic<HWND> m_hFrameTarget{nullptr};

    int m_nTimeColumnWidth = 0;
    int m_nMarkColumnWidth = 0;

    // Input state that the drawing reads; the window's input sets it.
    bool m_bKeyHeld = false;
    bool m_bButtonHeld = false;
    std::atomic<bool> m_bSongInfoRunning{false};
    int m_nDragTarget = -2;
    bool m_bDragValid = false;
    RECT m_LastBandRect{};
    // The rest of the input state.
    POINT m_PressPoint{-1, -1};
    POINT m_LastRelease{-1, -1};
    CStopwatch m_ReleaseWatch;
    bool m_bDragMode = false;
    bool m_bDragSuppressed = false;
    bool m_bStepMode = false;
    // The left button was pressed below the last entry: a rubber band from
    // there selects from the last entry up once it reaches a row.
    bool m_bBandFromEnd = false;
    int m_nAutoScrollStep = 1;
    POINT m_MousePoint{};
    int m_nMouseRow = -1;
    bool m_bTrackingLeave = false;
    // Shift held at the right button's release: the playlist menu, not the song menu.
    bool m_bShiftAtRelease = false;

    // The row tooltip: the hovered song, the prepared text and its point.
    std::unique_ptr<CAdvToolTip> m_pToolTip;
    int m_nHoverSongID = -1;
    CString m_strHoverText;
    POINT m_HoverPoint{};
    bool m_bLineExpand = true;
    UINT m_nLineExpandDelay = 200;

    std::array<SkinLayer, kLayerCount> m_Layers;
    PlaylistGradients m_Gradients;
    // The last picture, shown again while the playlist cannot be read; made
    // on the first paint of rows, of progress or of a list held elsewhere.
    CSkinBitmapBuffer m_Frame;
    int m_nPaintCount = 0;
    // The entries of the list when the last picture was painted; -1 when it
    // showed none of them (the progress), which an append repaints whole and
    // the next paint covers whole.
    int m_nShownCount = -1;

    bool m_bQuickAccess = false;
    int m_nQuickAccessWidth = 0;
    bool m_bVisibleBeforeQuickAccess = false;
    CPlaylistSelection m_SavedSelection;
    int m_nSavedTopIndex = 0;
    RECT m_SavedRect{};
    int m_nSavedVisibleRows = 0;
    std::unique_ptr<CPlaylistBorder> m_pQuickAccess;
    // A popup that ended itself from its own message; deleted at the next frame.
    std::unique_ptr<CPlaylistBorder> m_pRetiredPopup;
};

// The program's playlist window, published by whoever makes it.
extern CSkinMgr_Playlist* GPlaylistWnd;
