// The playlist window's life: creation, its place in the skin, the settings
// it reads and the frame timer that batches every repaint.

#include "components/playlist/SkinMgr_Playlist.h"

#include "components/playlist/PlaylistBorder.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/TextMeasure.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/windows/AdvToolTip.h"
#include "skin/controls/controls/SkinCtrl.h"
#include "skin/manager/window/SkinComponentPlacement.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>

CSkinMgr_Playlist* GPlaylistWnd = nullptr;

namespace {

constexpr int kScrollbarId = 0;

bool ReadBool(const char* path) { return g_ConfigSettings.GetValue(path).GetVariant(0).GetBool(); }

// Frames per second, clamped as the settings are at start-up.
UINT FrameInterval()
{
    // A rate of 60 gives 16 ms and 10 gives 100 ms; the clamp also keeps a setting of 0 from
    // dividing by zero.
    const int rate = g_ConfigSettings.GetValue("quorix_cfg/playlist:frame_rate").GetVariant(0).GetInt();
    return static_cast<UINT>(1000 / std::clamp(rate, 10, 60));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinMgr_Playlist, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SKIN_SCROLL_POSCHANGED, OnScrollbarMoved)
    ON_MESSAGE(WM_SKIN_SCROLL_MOUSEMOVE, OnQuickAccessPoint)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_CONTEXTMENU()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CSkinMgr_Playlist::CSkinMgr_Playlist(CSkinMgr& skin) : m_Skin(skin)
{
    m_RowFont.Acquire(82, "Tahoma");
    m_SymbolFont.Acquire(90, "Symbol");
    // Measured with the fonts acquired just above, so these columns fit their widest expected text
    // in that font.
    m_nTimeColumnWidth = static_cast<int>(MeasureText(" [00:00]", m_RowFont.GetFont()).cx);
    m_nMarkColumnWidth = static_cast<int>(MeasureText(" p g ", m_SymbolFont.GetFont()).cx);
    m_LastBandRect = RECT{0, 0, 0, m_nRowHeight};
}

CSkinMgr_Playlist::~CSkinMgr_Playlist()
{
    // The popup refers to this object and may hold its window, so it is ended before anything it
    // uses goes away.
    HideQuickAccess();
    m_pToolTip.reset();
    ReleaseLayers();
    m_Gradients.Release();
    // Destroyed here, while the object is still whole, so that the closing messages reach this
    // class's handlers.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// A second call changes nothing and returns 0.
BOOL CSkinMgr_Playlist::Create(CWnd* parent)
{
    if (m_bCreated)
        return 0;
    m_pParent = parent;
    ApplySkin();
    // Runs twice. This first pass works out the row width and row size without a window; the pass
    // after creation does what needs one, such as the visibility, the scrollbar's place and the
    // gradient bitmaps.
    ApplyConfig();
    RegisterWndClass(kWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr, nullptr, nullptr);
    m_bCreated = CreateEx(0, kWindowClass, nullptr, WS_CHILD | WS_CLIPCHILDREN, m_Rect.left, m_Rect.top,
                          ComponentWidth(), ComponentHeight(), parent ? parent->GetSafeHwnd() : nullptr, nullptr);
    if (!m_bCreated)
        return 0;
    // Set only once the window exists. Requests made earlier have just raised their flags, and
    // RestartFrameTimer below picks them up.
    m_hFrameTarget = m_hWnd;
    m_Scrollbar.Create(this, m_nRowWidth, 0, m_nVisibleRows * m_nRowHeight + 1, kScrollbarId);
    RestartFrameTimer();
    ApplyConfig();
    RegisterAutoScrollTasks();
    m_pToolTip = std::make_unique<CAdvToolTip>();
    // Without a tooltip the playlist still counts as created.
    if (m_pToolTip->Create(this, CString(), 1)) {
        m_pToolTip->SetFontSize(82);
        m_pToolTip->SetStyle(1, 1);
    }
    return m_bCreated;
}

void CSkinMgr_Playlist::ApplySkin()
{
    m_Gradients.ReadColors(m_Skin);
    // Before there is a window the gradients only remember that a rebuild is due; ApplyConfig
    // makes up for it after creation.
    if (m_bCreated)
        m_Gradients.Rebuild();
    Redraw();
    if (m_Scrollbar.IsCreated())
        m_Scrollbar.Relayout();
}

void CSkinMgr_Playlist::ApplyConfig()
{
    if (m_bCreated)
        MoveWindow(m_Rect.left, m_Rect.top, ComponentWidth(), ComponentHeight(), FALSE);
    const CBitmap_Skin* bar = m_Skin.GetScrollbarBitmap(0);
    // The rows get what the scrollbar leaves: 300 less a bar of 16 is 284, or the full width when
    // the skin has no bar. The gradients, the scrollbar's place and the layers below all use this
    // value, so it comes first.
    m_nRowWidth = std::max(ComponentWidth() - (bar ? bar->GetWidth() : 0), 0);
    m_Gradients.SetRowSize(m_nRowWidth, m_nRowHeight);
    if (m_bCreated)
        m_Gradients.Rebuild();
    PlaceScrollbar();
    SetTopIndex(m_nTopIndex, true);
    UpdateVisibility(m_bQuickAccess || (m_bAvailable && m_bEnabled));
    m_bAutoFollow = ReadBool("quorix_cfg/playlist:auto_follow");
    m_bShowIndex = ReadBool("quorix_cfg/playlist:show_index");
    m_bShowTime = ReadBool("quorix_cfg/playlist:show_time");
    // Stops the running timer, so that a changed frame rate takes effect with the next frame.
    RestartFrameTimer();
    BuildLayers();
    Redraw();
    UpdateScrollbarRange();
}

void CSkinMgr_Playlist::SetParentWnd(CWnd* parent)
{
    // A null parent is only recorded, and the window stays where it is.
    if (m_bCreated && parent)
        SetParent(parent);
    m_pParent = parent;
}

void CSkinMgr_Playlist::UpdateVisibility(bool show)
{
    if (!m_bCreated)
        return;
    const bool visible = IsWindowVisible();
    // Asking to show isn't enough: without a place in the skin or the popup the window is hidden
    // instead. SW_SHOWNA shows it without taking the activation.
    if (show && (m_bAvailable || m_bQuickAccess)) {
        if (!visible)
            ShowWindow(SW_SHOWNA);
    } else if (visible || !m_bAvailable) {
        // IsWindowVisible also says no while a parent is hidden. An unavailable playlist is
        // therefore hidden even then, or it would reappear together with its parent.
        ShowWindow(SW_HIDE);
    }
}

void CSkinMgr_Playlist::Reset()
{
    CSkinEmbedding::Reset();
    m_nQuickAccessWidth = 0;
}

void CSkinMgr_Playlist::SetRowMetrics(int rowHeight, int visibleRows)
{
    // Never below 1, since heights are divided by it.
    m_nRowHeight = std::max(rowHeight, 1);
    m_nVisibleRows = std::max(visibleRows, 0);
}

void CSkinMgr_Playlist::TakePlacement(const SkinComponentPlacement& placement)
{
    Assign(placement);
    m_nQuickAccessWidth = placement.nQuickAccessWidth;
    // Comes after Assign, as it needs the new height. Only whole rows count: 200 pixels at 18 a
    // row are 11 rows.
    SetRowMetrics(m_nRowHeight, ComponentHeight() / std::max(m_nRowHeight, 1));
}

void CSkinMgr_Playlist::PlaceScrollbar()
{
    if (!m_Scrollbar.IsCreated())
        return;
    m_Scrollbar.SetWindowRect(m_nRowWidth, 0, 0, m_nVisibleRows * m_nRowHeight + 1);
    // A component too low for the bar's smallest form shows none.
    m_Scrollbar.Show(ComponentHeight() >= m_Scrollbar.GetMinBarHeight());
}

// Puts the frames back to rest by clearing both flags. If work is waiting, a new request posts the
// next frame, and that one sets the timer with the current interval.
void CSkinMgr_Playlist::RestartFrameTimer()
{
    if (!m_bCreated)
        return;
    KillTimer(kFrameTimer);
    m_bFrameTimerSet = false;
    m_bFramesRunning = false;
    if (HasRequests())
        Request(m_bDirty);
}

void CSkinMgr_Playlist::OnNcDestroy()
{
    // From here on Request only raises flags and posts nothing to the dying window.
    m_hFrameTarget = nullptr;
    CWnd::OnNcDestroy();
}

// The flag is raised before the exchange, so the frame it leads to finds it. Only the caller that
// turns m_bFramesRunning from false to true posts a message; later ones ride along with the frames
// already running. Posting doesn't wait for the window's thread. Without a window m_bFramesRunning
// stays false, so a later request can still start the frames.
void CSkinMgr_Playlist::Request(std::atomic<bool>& flag)
{
    flag = true;
    const HWND window = m_hFrameTarget;
    if (window && !m_bFramesRunning.exchange(true))
        ::PostMessage(window, WM_TIMER, kFrameTimer, 0);
}

bool CSkinMgr_Playlist::HasRequests() const
{
    return m_bDirty || m_bScrollbarPosRequested || m_bScrollbarRangeRequested || m_bFollowAppendRequested;
}

void CSkinMgr_Playlist::BuildLayers()
{
    // Old layers go first, so a size of zero leaves none behind.
    ReleaseLayers();
    if (m_nRowWidth <= 0 || ComponentHeight() <= 0)
        return;
    for (int id = 0; id < kLayerCount; ++id)
        SkinLayer_Create(m_Skin, id, 0, 0, m_nRowWidth, ComponentHeight(), m_Layers[static_cast<size_t>(id)]);
}

void CSkinMgr_Playlist::ReleaseLayers()
{
    for (SkinLayer& layer : m_Layers)
        SkinLayer_Release(layer);
}

void CSkinMgr_Playlist::OnTimer(UINT_PTR id)
{
    // The message posted by Request arrives here just like one from the real timer.
    if (id == kFrameTimer)
        OnFrame();
    else if (id == kHoverTimer)
        ShowHoverTip();
}

void CSkinMgr_Playlist::OnFrame()
{
    // A popup hidden last frame is freed now that its messages are done.
    m_pRetiredPopup.reset();
    // A frame with nothing to do ends the frames until the next request.
    if (!HasRequests()) {
        // The second look at the requests is needed: one that came in after the first look but
        // before m_bFramesRunning was cleared posted nothing, and without it would wait until some
        // later request.
        KillTimer(kFrameTimer);
        m_bFrameTimerSet = false;
        m_bFramesRunning = false;
        if (HasRequests())
            Request(m_bDirty);
        return;
    }
    // The first frame after a rest comes posted; the timer, set once, paces those after it.
    if (!m_bFrameTimerSet) {
        SetTimer(kFrameTimer, FrameInterval(), nullptr);
        m_bFrameTimerSet = true;
    }
    // Taken and cleared in one step before the work, so an append reported meanwhile is kept for
    // the next frame. It runs ahead of the other checks, so whatever it requests is served in this
    // same frame.
    if (m_bFollowAppendRequested.exchange(false)) {
        FollowAppend();
        ShowAppendedRows();
    }
    if (m_bDirty)
        Redraw();
    if (m_bScrollbarPosRequested)
        UpdateScrollbarPos();
    if (m_bScrollbarRangeRequested)
        UpdateScrollbarRange();
}

void CSkinMgr_Playlist::Redraw()
{
    // Cleared before invalidating, so a change reported afterwards raises it again and gets its
    // own frame.
    m_bDirty = false;
    if (m_bCreated)
        Invalidate(FALSE);
}
