#pragma once
// The skin manager: the default and the loaded skin configuration, the cache
// of installed skins, the records of every skinned window, the colour table
// the skinned controls paint with, the live controls and tooltips, and the
// clip-region stacks of the device contexts being painted.

#include "config/ConfigTree.h"
#include "skin/controls/SkinControlsServices.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/collections/StringArray.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/locks/ReadWriteLock.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/loading/PartMetrics.h"
#include "skin/manager/window/SkinComponentPlacement.h"
#include "skin/manager/layers/SkinLayerAnchor.h"
#include "skin/manager/layers/SkinLayerConfig.h"
#include "skin/manager/loading/SkinImageFiles.h"
#include "skin/manager/loading/SkinInfo.h"
#include "skin/manager/elements/SkinPartRegion.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CWnd;
class CAdvToolTip;
class CSkinCtrl;
class CPPTooltip;
class CSkinMgr_Playlist;
class CPlaylistDialog;
class CSkinMgr_XVF;
class CXVFBorder;
struct SkinPlayerState;
class CSkinMgr_Toolpool;
class SkinResourcesAhead;
class CSkinWnd;
class CBitmap_Skin_Map;
struct SkinPanel;
struct SkinMainButton;
struct SkinProgbar;
struct SkinInfobox;
struct SkinTextLabel;

// The twelve main-button images: [toggle][state], the disabled image in every row.
using MainButtonImages = std::array<std::array<CBitmap_Skin*, 4>, 3>;
// The close button's images: disabled, normal, hover, pressed.
using DialogControlImages = std::array<CBitmap_Skin*, 4>;

class CSkinMgr {
public:
    static constexpr int kColorCount = 100;
    static constexpr int kMapColorCount = 79;
    static constexpr int kNoPendingSkin = -1000;
    static constexpr int kInternalSkin = -1;
    // The configured skin is looked for among this many cache entries.
    static constexpr int kMaxConfiguredSkinIndex = 99;
    // A report lists at most this many entries.
    static constexpr int kMaxReportEntries = 20;
    static constexpr int kDialogPartCount = 8;
    static constexpr int kDialogControlCount = 1;  // the close button
    static constexpr int kScrollbarPartCount = 6;
    static constexpr int kSlidebarPartCount = 4;
    static constexpr int kCheckboxStateCount = 4;
    static constexpr int kButtonPartCount = 3;
    static constexpr int kButtonStateCount = 4;
    // The frame panel and the close button of every skinned dialog.
    static constexpr int kDialogPanelId = 7;
    static constexpr int kDialogCloseButtonId = 18;

    CSkinMgr();
    CSkinMgr(const CSkinMgr&) = delete;
    CSkinMgr& operator=(const CSkinMgr&) = delete;
    virtual ~CSkinMgr();

    // Start: the built-in default configuration, the internal skin, the skin
    // cache and the configured skin. False means the program must close.
    bool LoadDefaultConfig();
    // Shut-down: stores the skin choice, ends the component windows and
    // detaches every skinned window.
    void ExitSystem();
    bool LoadDockingConfig();
    bool IsRunning() const { return m_bRunning; }
    // The built-in skin failed: the program must close.
    bool IsFatal() const { return m_bFatal; }
    bool IsRebuilt() const { return m_bRebuilt; }
    bool IsDocking() const { return m_bDocking; }

    // Replaces the skin in force by cache entry index; any index outside the
    // cache selects the internal skin.
    void LoadSkin(int index);
    void SetPendingSkin(int index) { m_nPendingSkin = index; }
    int GetPendingSkin() const { return m_nPendingSkin; }
    CConfigTree& GetSkinConfig() { return m_SkinConfig; }

    // The skin cache.
    void EnumerateSkins();
    int GetSkinCount() const { return static_cast<int>(m_SkinCache.size()); }
    SkinInfo* GetSkinInfo(int index) const;
    int GetCurrentSkinIndex() const { return m_nCurrentSkin; }
    void ReportIncompatibleSkins(const CStringArray& skins);

    // Reports of a skin load, naming the skin being loaded.
    void ReportErrors(const CStringArray& errors);
    void ReportWarnings(const CStringArray& warnings);

    // The colour table; an index outside 0..99 reads black.
    COLORREF GetColor(int index) const;
    // Grey level of the entry as RGB(g, g, g).
    COLORREF GetGreyColor(int index) const;
    // The colours that mark the parts of map images; CLR_INVALID for an unused slot.
    COLORREF GetMapColor(int index) const;
    // Fills the colour table and the grey levels from the loaded skin configuration.
    void LoadColorTable();

    // The images and regions cut for the dialogs and the controls; null for an
    // index outside the part's range. A region copy belongs to the caller.
    CBitmap_Skin* GetDialogPartBitmap(int part, int state);      // state 0 focus, 1 no focus
    CBitmap_Skin* GetDialogControlBitmap(int control, int state);  // state 0..3
    CBitmap_Skin* GetScrollbarBitmap(int part);
    CBitmap_Skin* GetSlidebarBitmap(int part, int state);  // part: left, middle, right, peak
    CBitmap_Skin* GetCheckboxBitmap(int state, int checked);
    CBitmap_Skin* GetButtonBitmap(int part, int state);
    HRGN GetDialogPartRegion(int part, bool copy, RECT* box = nullptr) const;
    HRGN GetDialogControlRegion(int control, bool copy, RECT* box = nullptr) const;
    // The dialog part the control lies on; -1 for no such control.
    int GetDialogControlPart(int control) const;
    HRGN GetScrollbarRegion(int part, bool copy) const;
    HRGN GetSlidebarRegion(int part, bool copy) const;
    HRGN GetCheckboxRegion(int state, bool copy) const;
    HRGN GetButtonPart(int part, bool copy, RECT* box = nullptr) const;

    void GetDialogMetrics(PartMetrics& metrics) const { metrics = m_DialogMetrics; }
    void GetButtonMetrics(PartMetrics& metrics) const { metrics = m_ButtonMetrics; }
    void GetButtonMetrics2(PartMetrics& metrics) const { metrics = m_ButtonTextMetrics; }

    // The background layers: configurations, cut parts and their regions,
    // loading, and the playlist's progress anchor.
    SkinLayerConfig* GetLayerConfig(int id);
    // With reset the part is made when missing, else emptied.
    SkinLayerPart* GetLayerPart(int id, int part, bool reset);
    HRGN GetLayerPartRegion(int id, int part, bool copy, RECT* box) const;
    SkinLayerAnchor& GetPlaylistProgressLayer() { return m_PlaylistProgress; }
    bool LoadLayer(int id, bool builtIn, const CString& folder, CStringArray& errors);
    bool LoadLayerPart(int id, int part, CBitmap_Skin& source, CBitmap_Skin_Map& map, const CString& name,
                       CStringArray& errors);
    bool LoadPlaylistProgressLayer(CStringArray& errors);
    bool CheckLayerRectangular(int id, int part, const CString& name, CStringArray& errors) const;
    bool CheckLayerIntersection(int id, int a, int b, const CString& nameA, const CString& nameB,
                                CStringArray& errors) const;
    bool CheckLayerClientIntersection(int id, int part, const CString& name, const RECT& client,
                                      CStringArray& errors) const;

    // The element builders. Each logs one line for what is wrong with the
    // skin and returns false; absent optional elements are not an error. The
    // main-window builders log into the record's lists, the dialog and control
    // builders and checks into the list they are given.
    bool LoadSkin_Panel(int id, CBitmap_Skin& base, CBitmap_Skin& baseNoFocus, CBitmap_Skin_Map& map,
                        SkinnedWindowRecord& record, const CString& name);
    bool CheckPanelRectangular(int id, SkinnedWindowRecord& record, const CString& name) const;
    bool CheckPanelIntersection(int a, int b, SkinnedWindowRecord& record, const CString& nameA,
                                const CString& nameB) const;
    // The first present panel of the record that holds the rectangle.
    static SkinPanel* FindContainingPanel(const SkinnedWindowRecord& record, const RECT& rect);
    bool LoadSkin_Button(int id, const MainButtonImages& images, CBitmap_Skin_Map& map, SkinnedWindowRecord& record,
                         const CString& name);
    // The bar's images come from the skin folder, or from the resources for the built-in skin.
    bool LoadSkin_Progbar(int id, CBitmap_Skin_Map& map, SkinnedWindowRecord& record, const CString& name,
                          bool builtIn, const CString& folder);
    bool LoadSkin_Infobox(int id, CBitmap_Skin& base, CBitmap_Skin_Map& map, SkinnedWindowRecord& record,
                          const CString& name);
    // The playlist and the visual effects in the main window's controls map,
    // or in frames of their own; then the size grip. Messages go to the
    // main window's record.
    bool LoadSkin_Playlist(CBitmap_Skin_Map& map, SkinnedWindowRecord& record);
    bool LoadSkin_XVF(CBitmap_Skin_Map& map, SkinnedWindowRecord& record);
    bool LoadSkin_Sizebox(CBitmap_Skin_Map& map, SkinnedWindowRecord& record);
    SkinComponentPlacement& GetPlaylistPlacement() { return m_PlaylistPlacement; }
    SkinComponentPlacement& GetXVFPlacement() { return m_XVFPlacement; }
    // The frames standing in for the component windows' own, while those are not built.
    CSkinWnd* GetPlaylistStandIn() const { return m_pPlaylistStandIn.get(); }
    CSkinWnd* GetXVFStandIn() const { return m_pXVFStandIn.get(); }
    // The first button of the window (null: the main window) with the id.
    // Disabling the hovered button also ends its hover and its tooltip.
    void SetButtonEnabled(CWnd* window, int id, bool enabled);
    bool IsButtonEnabled(CWnd* window, int id);
    SkinMainButton* GetButton(CWnd* window, int id);
    // Tooltip text and toggle from the player and window state, then a redraw.
    void UpdateButton(CWnd* window, int id);
    void UpdateButtonTooltip(SkinMainButton& button);
    void UpdateButtonToggle(SkinMainButton& button);
    static void Button_PostUpdate(const SkinMainButton& button, bool invalidate);

    // The progress bars: 0 volume, 1 seek.
    SkinProgbar* GetProgbar(CWnd* window, int kind);
    SkinProgbar* GetProgbarOfRecord(SkinnedWindowRecord& record, int kind);
    bool Progbar_IsInteractive(const SkinProgbar& bar);
    // The bar's right and bottom edge belong to what lies beside it.
    static bool PtInProgbar(const SkinProgbar& bar, int x, int y);
    // Percent at a client point, -1 outside the value map.
    static float Progbar_ValueAt(const SkinProgbar& bar, int x, int y);
    static int32_t Progbar_ValueToPixel(const SkinProgbar& bar, float value);
    // The knob's steps over the whole bar (0 without frames).
    static int32_t Progbar_Scale(const SkinProgbar& bar);
    // Milliseconds until a seek bar of `scale` steps moves on while the song
    // plays at its own speed; INFINITE when it stays where it is.
    static DWORD Progbar_StepDelay(int32_t scale, const SkinPlayerState& state);
    DWORD Progbar_NextStepIn(CWnd* window, int kind);
    void Progbar_UpdateValue(CWnd* window, int kind);
    void Progbar_UpdateValue(SkinProgbar& bar);
    void Progbar_UpdateTooltip(SkinProgbar& bar);
    static void Progbar_PostUpdate(const SkinProgbar& bar, bool invalidate);
    // The bar the mouse is over or drags.
    void Progbar_HoverAt(int x, int y);
    void Progbar_ApplyDrag();
    void Progbar_CancelDrag();

    // The mouse over skinned windows: hover and press states, the buttons'
    // commands, bar dragging and the tooltips.
    void HandleMouse_Move(CWnd* window, UINT flags, int x, int y);
    void HandleMouse_LButtonDown(CWnd* window, UINT flags, int x, int y);
    void HandleMouse_LButtonUp(CWnd* window, UINT flags, int x, int y);
    void HandleMouse_Leave(CWnd* window);
    void HandleMouse_Hover(CWnd* window);
    // Screen point; true when used.
    bool HandleMouse_Wheel(CWnd* window, UINT flags, int delta, int x, int y);
    // Whether the screen point lies on the shown visual-effects window, inside its area.
    bool PtInXVF(POINT point) const;
    // Whether the screen point lies on the embedded, shown playlist (its
    // window, scroll bar or tooltips) inside its area; the point becomes
    // client coordinates of the window that holds the playlist.
    bool PtInPlaylist(POINT& point);
    // Screen point; true when it showed the history menu of the previous or next button.
    bool HandleMsg_ContextMenu(CWnd* window, int x, int y);
    void HandleMsg_TooltipClosed(CWnd* window);
    enum HoverKind { Hover_All, Hover_Button, Hover_Progbar, Hover_Infobox };
    void ClearHover(SkinnedWindowRecord& record, HoverKind which, bool redraw);
    void ClearHoverOfWindow(CWnd* window, HoverKind which, bool redraw);
    void BeginGripResize(SkinnedWindowRecord& record);
    void EndGripResize(SkinnedWindowRecord& record);
    // A negative timeout keeps the tip up; a negative x or y puts it below the cursor.
    void ShowTooltip(CAdvToolTip* tooltip, int timeout, int x, int y);
    void HideTooltip(CAdvToolTip* tooltip);
    CAdvToolTip* GetShownTooltip() const { return m_pShownTooltip; }
    SkinMainButton* GetHoveredButton() const { return m_pHoverButton; }
    SkinProgbar* GetActiveProgbar() const { return m_pActiveBar; }

    bool LoadSkin_DialogPart(int part, CBitmap_Skin& base, CBitmap_Skin& baseNoFocus, CBitmap_Skin_Map& map,
                             CStringArray& errors, const CString& name);
    bool LoadSkin_DialogGrowmode();
    void GetDialogGrowmode(int& horizontal, int& vertical) const;
    // The size granularity is a divisor: below 1 is refused.
    bool LoadSkin_DialogGranularity(CStringArray& errors);
    // The frame's metric block: the client box inside the dialog image.
    void LoadSkin_DialogMetrics(const RECT& client, int width, int height);
    bool LoadSkin_DialogControl(int control, bool required, const DialogControlImages& images, CBitmap_Skin_Map& map,
                                CStringArray& errors, const CString& name);
    bool CheckDialogRectangular(int part, const CString& name, CStringArray& errors) const;
    bool CheckDialogIntersection(int a, int b, const CString& nameA, const CString& nameB,
                                 CStringArray& errors) const;
    bool CheckDialogClientIntersection(int part, const CString& name, const RECT& client, CStringArray& errors) const;

    bool LoadSkin_ScrollbarPart(int part, CBitmap_Skin& base, CBitmap_Skin_Map& map, CStringArray& errors,
                                const CString& name);
    bool LoadSkin_SlidebarPart(int part, CBitmap_Skin& disabled, CBitmap_Skin& normal, CBitmap_Skin_Map& map,
                               CStringArray& errors, const CString& name);
    bool LoadSkin_CheckboxState(int state, CBitmap_Skin& unchecked, CBitmap_Skin& checked, CBitmap_Skin_Map& map,
                                CStringArray& errors, const CString& name);
    bool LoadSkin_ButtonPart(int part, CBitmap_Skin_Map& map, CStringArray& errors, const CString& name);
    bool LoadSkin_ButtonState(int state, CBitmap_Skin& base, CBitmap_Skin_Map& stateMap, CBitmap_Skin_Map& partMap,
                              CStringArray& errors, const CString& name);
    bool CheckScrollbarRectangular(int part, const CString& name, CStringArray& errors) const;
    bool CheckSlidebarRectangular(int part, const CString& name, CStringArray& errors) const;
    bool CheckCheckboxEqual(int a, int b, const CString& nameA, const CString& nameB, CStringArray& errors) const;
    bool CheckButtonPartRectangular(int part, const CString& name, CStringArray& errors) const;
    // The text area of the bitmap button, with its box when it passes.
    bool CheckButtonText(CBitmap_Skin_Map& map, CStringArray& errors, RECT* box = nullptr) const;

    // The skinned dialogs' frame: sizes, window region and painting.
    void GetDialogMinSize(int& width, int& height);
    void SnapDialogSize(SIZE& size, int width, int height);
    void SnapDialogClientSize(SIZE& size, int clientWidth, int clientHeight);
    // The caller owns the region.
    HRGN CreateDialogRegion(int width, int height) const;
    void PaintDialogFrame(HDC dc, int state, int width, int height);
    bool GetPlaylistLayersMinSize(SIZE& size);
    bool GetDialogLayersMinSize(SIZE& size);
    bool GetXVFLayersMinSize(SIZE& size, int& layerId);

    void RegisterControl(CSkinCtrl* control);
    void UnregisterControl(CSkinCtrl* control);
    const std::vector<CSkinCtrl*>& GetControls() const { return m_Controls; }
    void RegisterTooltip(CPPTooltip* tooltip);
    void UnregisterTooltip(CPPTooltip* tooltip);
    const std::vector<CPPTooltip*>& GetTooltips() const { return m_Tooltips; }

    // Skinned windows.
    void AttachSkin(CWnd* window, bool isDialog, bool movable, const CString& name);
    void DetachSkin(CWnd* window);
    static SkinnedWindowRecord* FindRecord(HWND window);
    static SkinnedWindowRecord* FindRecord(const CWnd* window);
    // The record of a window, or with no window the main window's; nothing
    // for a handle that is no longer a window.
    bool LookupRecord(const CWnd* window, SkinnedWindowRecord*& record) const;
    bool LookupRecordByHandle(HWND window, SkinnedWindowRecord*& record) const;
    bool IsSkinned(const CWnd* window) const;
    static void RemoveChildRecord(SkinnedWindowRecord* parent, SkinnedWindowRecord* child);
    bool IsSuspended(const CWnd* window) const;
    bool IsSuspended() const { return m_bSuspended; }
    void SuspendAll();
    void ResumeAll();
    SkinnedWindowRecord* GetMainRecord() const { return m_pMainRecord.get(); }
    int GetRecordCount() const { return static_cast<int>(m_Records.size()); }
    SkinnedWindowRecord* GetRecord(int index) const { return m_Records[static_cast<size_t>(index)].get(); }
    // Builds the skin of a window just attached, or again after a skin load.
    void LoadSkin_Main(SkinnedWindowRecord& record);
    // While the main window's skin is built, before the window takes its size:
    // the playlist's rows and the visual-effects panel as the settings keep
    // them, so that the window is sized, its backing bitmap and buffer made
    // and its picture composed once, at the size it shows.
    void RestoreMainLayout();
    // After the main window's skin is built: the bars from the player, and the
    // playlist and visual effects shown or hidden as the settings keep them.
    void RestoreMainComponents();

    // The skin buffer of a window: composition of what is dirty, painting,
    // the three ways to ask for a recomposition, and the window's shape.
    void SkinBuffer_Update(SkinnedWindowRecord& record, bool invalidate);
    // Draws the dirty elements into the buffer's context; the result is the union of what was drawn.
    void SkinBuffer_Update2(RECT& result, SkinnedWindowRecord& record, HDC dc);
    // The snapshot first, once, then the buffer inside the context's clip box.
    void PaintBuffer(SkinnedWindowRecord& record, HDC dc);
    // After the window changed its size: the buffer is made again at the new
    // client size and its old image kept as the snapshot, which the next paint
    // or composition shows first.
    void SkinBuffer_Recreate(SkinnedWindowRecord& record);
    void PaintToDC(CWnd* window, HDC dc);
    void HandleMsg_Paint(CWnd* window);
    void HandleMsg_UpdateBuffer(CWnd* window, bool invalidate);
    static void PostSkinUpdate(SkinnedWindowRecord& record, bool invalidate);
    // Picked up by the window's 50 ms timer; the last request says whether to repaint.
    static void RequestDeferredUpdate(SkinnedWindowRecord& record, bool invalidate);
    static void CALLBACK RecordTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    void UpdateWindowRegion(SkinnedWindowRecord& record);
    // Whether any of the rectangle (client coordinates) can be seen: never
    // while the window is hidden or minimised.
    bool IsRectVisible(const CWnd* window, const RECT& rect) const;
    // Marks each bar of the main window on or off screen and runs the task
    // that keeps it current ("VolumeSync", "SeekSync") only while it is seen.
    void UpdateProgbarSyncTasks(const char* caller);
    void SetPanelVisible(SkinPanel& panel, bool visible);
    void SetPanelsFocusState(SkinnedWindowRecord& record, bool noFocus);

    // The info boxes' texts and timers; a null window is the main window.
    // The texts may be set from any thread (the player's and the playlist's
    // tasks): they are replaced under each box's lock and drawn by the main
    // thread only. A call from another thread restarts timers through the
    // main thread.
    void Infobox_UpdateGeneral(CWnd* window, bool keepKind, bool invalidate);
    void Infobox_ShowMessage(CWnd* window, int id, int kind, bool invalidate);
    // Main thread: while held the box neither rotates nor reverts.
    void Infobox_HoldMessage(CWnd* window, int id, bool hold);
    // Main thread (a click on the box, its timer): the next general text.
    void Infobox_NextGeneral(SkinInfobox& box, bool invalidate);
    void Infobox_UpdateTime(CWnd* window);
    void Infobox_Format(SkinInfobox& box, bool invalidate);
    // Main thread: (re)starts the box's 5000 ms rotation timer on its window.
    void Infobox_StartTimer(SkinInfobox& box);
    static void CALLBACK Infobox_TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // Dragging a skinned window: it snaps to the edges of the work area and,
    // while docking is on, a secondary window docks at the main window; the
    // windows docked to a window move with it.
    static constexpr int kSnapDistance = 15;
    // The drag step towards the client point (x, y) while the drag runs.
    void DragWindow(SkinnedWindowRecord& record, int x, int y);
    // True when the child was docked to the parent already; otherwise whether it found its side.
    bool Dock(SkinnedWindowRecord& parent, SkinnedWindowRecord& child);
    static bool IsDockedTo(const SkinnedWindowRecord& parent, const SkinnedWindowRecord& child);
    // The child's side of its parent and its offset along it; false when the two overlap.
    static bool ComputeDockSide(SkinnedWindowRecord& child);
    static void MoveDockedWindows(SkinnedWindowRecord& record);

    // The window group (the main window, the playlist and visual-effects
    // frames and the toolpool) shares one focus look and the enabled state.
    // Returns the window's active look after the call.
    bool HandleMsg_Activate(CWnd* window, bool active, CWnd* other);
    void HandleMsg_Enable(CWnd* window, bool enable);
    // The window's topmost state after the call; false for a window without skin.
    bool SetAlwaysOnTop(CWnd* window, bool on);
    // The skin chosen while the main window was in the tray, with the window centred.
    void LoadPendingSkin();
    CWnd* GetPlaylistFrameWindow() const;
    CWnd* GetXVFFrameWindow() const;
    // The component windows' toolpool, or the stand-in made by the first toggle.
    CWnd* GetToolpoolWindow() const;

    // The playlist, visual-effects and toolpool panels. Showing and hiding an
    // embedded component grows and shrinks the main window.
    // Buttons 14 (playlist), 15 (visual effects) and 16 (toolpool): whether the component is shown.
    bool IsComponentShown(int button) const;
    void TogglePlaylist();
    void ToggleXVF();
    void ToggleToolpool();
    void ShowPlaylistFrame();
    void ShowXVFFrame();
    // Changes the embedded playlist by rows (clamped to its bounds); returns the rows applied.
    int ResizePlaylistRows(int rows, bool force);
    // The size grip's step while its resize runs: whole rows between the
    // anchor and the client point y; the anchor and the cursor follow the rows applied.
    void GripResizeStep(SkinnedWindowRecord& record, int x, int y);
    // The panel moves by dy with all that lies on it: its elements, the size
    // grip and an embedded component's area. Every move of a panel comes here.
    void Panel_Offset(SkinPanel& panel, int dy);
    // Every panel after this one moves by dy with all it holds; the window follows.
    void Panel_OffsetAllBelow(SkinPanel& panel, int dy);

    // Per device context a stack of clip regions; the top one is selected.
    // The regions stay the callers'.
    void PushClipRgn(HDC dc, HRGN region);
    HRGN PopClipRgn(HDC dc);
    HRGN ReplaceClipRgn(HDC dc, HRGN region);

    // The marks of the menus, loaded from the program's bitmaps; the manager keeps them.
    enum MenuGlyph { Glyph_HistoryHeadline, Glyph_TitleArrow, Glyph_Check, Glyph_ClearHistory, Glyph_FailedSkin };
    HBITMAP GetMenuGlyph(MenuGlyph glyph) const { return m_hGlyphs[static_cast<size_t>(glyph)]; }
    // The player's backward (mode 0, 2) or forward (1, 3) history as a popup menu at a
    // screen point, carried out here: a song chosen is played from its history, the last
    // item clears it. Modes 2 and 3 open exactly at the point (the tray's).
    void DisplayMenu(int mode, HWND owner, int x, int y);

    // Component windows, published by the component windows themselves.
    CSkinMgr_Playlist* m_pPlaylistWnd = nullptr;
    CPlaylistDialog* m_pPlaylistFrame = nullptr;
    CSkinMgr_XVF* m_pXVFWnd = nullptr;
    CXVFBorder* m_pXVFFrame = nullptr;
    CSkinMgr_Toolpool* m_pToolpoolWnd = nullptr;

private:
    static constexpr int kGlyphCount = 5;

    // What the skinned controls reach of the manager, installed while it lives.
    class ControlsServices final : public SkinControlsServices {
    public:
        explicit ControlsServices(CSkinMgr& manager) : m_Manager(manager) {}
        void PushClipRgn(HDC dc, HRGN region) override { m_Manager.PushClipRgn(dc, region); }
        HRGN PopClipRgn(HDC dc) override { return m_Manager.PopClipRgn(dc); }
        // The caller keeps its regions: the one replaced is not deleted here.
        void ReplaceClipRgn(HDC dc, HRGN region) override { m_Manager.ReplaceClipRgn(dc, region); }
        int GetSkinCfgNodeInt(const CString& path, int index) override
        {
            return m_Manager.GetSkinConfig().GetValue(path).GetVariant(index).GetInt();
        }
        void AddSkinLoadMessage(CStringArray& messages, const CString& text) override { messages.Add(text); }
        SIZE SnapDialogClientSize(int width, int height) override
        {
            SIZE size{};
            m_Manager.SnapDialogClientSize(size, width, height);
            return size;
        }
        void GetDialogMetrics(int metrics[10]) override
        {
            std::copy(m_Manager.m_DialogMetrics.begin(), m_Manager.m_DialogMetrics.end(), metrics);
        }
        COLORREF GetColor(int index) override { return m_Manager.GetColor(index); }
        CBitmap_Skin* GetButtonBitmap(int part, int state) override { return m_Manager.GetButtonBitmap(part, state); }
        HRGN GetButtonPart(int part, RECT* rect, bool copy) override { return m_Manager.GetButtonPart(part, copy, rect); }
        void GetButtonMetrics(int metrics[10]) override 
        {
            std::copy(m_Manager.m_ButtonMetrics.begin(), m_Manager.m_ButtonMetrics.end(), metrics);
        }
        void GetButtonMetrics2(int metrics[10]) override 
        {
            std::copy(m_Manager.m_ButtonTextMetrics.begin(), m_Manager.m_ButtonTextMetrics.end(), metrics);
        }
        CBitmap_Skin* GetCheckboxBitmap(int state, bool checked) override
        {
            return m_Manager.GetCheckboxBitmap(state, checked ? 1 : 0);
        }
        HRGN GetCheckboxRegion(int state, bool copy) override { return m_Manager.GetCheckboxRegion(state, copy); }
        CBitmap_Skin* GetScrollbarBitmap(int index) override { return m_Manager.GetScrollbarBitmap(index); }
        HRGN GetScrollbarRegion(int index, bool copy) override { return m_Manager.GetScrollbarRegion(index, copy); }
        CBitmap_Skin* GetSlidebarBitmap(int part, int state) override { return m_Manager.GetSlidebarBitmap(part, state); }
        HRGN GetSlidebarRegion(int part, bool copy) override { return m_Manager.GetSlidebarRegion(part, copy); }
        void RegisterControl(CSkinCtrl* control) override { m_Manager.RegisterControl(control); }
        void UnregisterControl(CSkinCtrl* control) override { m_Manager.UnregisterControl(control); }
        bool AttachSkin(CWnd* window, bool dialog, BYTE flags, const CString& skinName) override
        {
            m_Manager.AttachSkin(window, dialog, flags != 0, skinName);
            return true;
        }
        void DetachSkin(CWnd* window) override { m_Manager.DetachSkin(window); }
        void PaintToDC(CWnd* window, CDC* dc) override
        {
            if (dc)
                m_Manager.PaintToDC(window, dc->GetSafeHdc());
        }
        void HandleMsg_Paint(CWnd* window) override { m_Manager.HandleMsg_Paint(window); }
        void HandleMsg_UpdateBuffer(CWnd* window, bool flag) override { m_Manager.HandleMsg_UpdateBuffer(window, flag); }
        void HandleMouse_LButtonDown(CWnd* window, UINT flags, int x, int y) override
        {
            m_Manager.HandleMouse_LButtonDown(window, flags, x, y);
        }
        void HandleMouse_LButtonUp(CWnd* window, UINT flags, int x, int y) override
        {
            m_Manager.HandleMouse_LButtonUp(window, flags, x, y);
        }
        void HandleMouse_Move(CWnd* window, UINT flags, int x, int y) override
        {
            m_Manager.HandleMouse_Move(window, flags, x, y);
        }
        bool HandleMouse_Wheel(CWnd* window, UINT flags, short delta, int x, int y) override
        {
            return m_Manager.HandleMouse_Wheel(window, flags, delta, x, y);
        }
        void HandleMouse_Leave(CWnd* window) override { m_Manager.HandleMouse_Leave(window); }
        void HandleMouse_Hover(CWnd* window) override { m_Manager.HandleMouse_Hover(window); }
        void HandleMsg_TooltipClosed(CWnd* window) override { m_Manager.HandleMsg_TooltipClosed(window); }
        BYTE HandleMsg_Activate(CWnd* window, UINT state, CWnd* other, BOOL) override
        {
            return m_Manager.HandleMsg_Activate(window, state != WA_INACTIVE, other) ? 1 : 0;
        }
        void HandleMsg_Enable(CWnd* window, bool enabled) override { m_Manager.HandleMsg_Enable(window, enabled); }

    private:
        CSkinMgr& m_Manager;
    };

    void SetPartOriginTags();
    void DetachRecord(SkinnedWindowRecord* record);
    void ReleaseRecordSkin(SkinnedWindowRecord& record);
    bool LoadSkinConfig(int index);
    // The built-in skin's configuration, parsed from the resource into the
    // skin configuration; false when the resource is missing (present false)
    // or does not parse.
    bool ReadBuiltInSkinConfig(bool& present);
    // The element groups of a skin load, in load order; each stops at its
    // first problem, which it adds to the errors.
    void LoadSkinElements(CStringArray& errors);
    bool CheckMapColors(CStringArray& errors, const char* label, CBitmap_Skin_Map& map, int first, int count);
    bool LoadDialogFrame(const SkinImageSource& source, CStringArray& errors);
    bool LoadDialogCloseButton(const SkinImageSource& source, CStringArray& errors);
    bool LoadSlidebar(const SkinImageSource& source, CStringArray& errors);
    bool LoadScrollbar(const SkinImageSource& source, CStringArray& errors);
    bool LoadCheckbox(const SkinImageSource& source, CStringArray& errors);
    bool LoadPushButton(const SkinImageSource& source, CStringArray& errors);
    bool LoadLayers(const SkinImageSource& source, CStringArray& errors);
    // Reports the errors; a skin from the cache is marked faulty and the
    // built-in skin takes its place, a failing built-in skin is fatal.
    void FailSkin(const CStringArray& errors);
    void FailBuiltInSkin();
    SkinImageSource GetImageSource() const;
    void BuildMainSkin(SkinnedWindowRecord& record);
    void BuildDialogSkin(SkinnedWindowRecord& record);
    // After a window's build failed: the built-in skin for every window.
    void FallBackFromWindow(SkinnedWindowRecord& record);
    void DrawProgbar(SkinProgbar& bar, HDC dc, const RECT& rect);
    void DrawInfobox(SkinInfobox& box, HDC dc, const RECT& rect);
    // Asks the main thread to compose the box again.
    void Infobox_RequestUpdate(SkinInfobox& box, bool invalidate);
    bool IsMainThread() const { return GetCurrentThreadId() == m_nMainThread; }
    static void DrawTextLabel(SkinTextLabel& label, HDC dc, const RECT& rect);

    // Shrinks the playlist row by row while the main window is higher than the work area.
    void FitPlaylistToWorkArea();
    // Ranks the main window's panels from the top as the skin lays them out.
    static void RankPanels(SkinnedWindowRecord& record);
    // The window's active look (flag and panel images) after an activation.
    void SetFocusLook(SkinnedWindowRecord& record, bool active);
    void ReportInvalidSkinConfig(const SkinInfo& skin, const CStringList& missing, const CStringList& incomplete);
    // The box for a skin configuration the parser refused, with its report.
    static void ReportUnreadableSkinConfig(const CString& folder, const CString& name, const CString& report);
    // Forgets hover, press and tooltip of the record's elements before they go.
    void ForgetMouseState(const SkinnedWindowRecord& record);
    void RunButtonCommand(SkinnedWindowRecord& record, const SkinMainButton& button, UINT flags, int x, int y);
    bool StartTracking(SkinnedWindowRecord& record);
    void CancelTracking(SkinnedWindowRecord& record);
    // Adds wheel steps to a bar and hands the value to the player.
    void Progbar_Step(SkinProgbar& bar, float step);
    // The knob at the value, redrawn.
    static void Progbar_MoveKnob(SkinProgbar& bar, float value);
    // The volume, or the seek bar's position in the song, to the player.
    static void Progbar_SendValue(const SkinProgbar& bar);

    SkinMainButton* m_pHoverButton = nullptr;
    SkinProgbar* m_pActiveBar = nullptr;
    SkinInfobox* m_pPressedInfobox = nullptr;
    CAdvToolTip* m_pShownTooltip = nullptr;

    std::vector<CPPTooltip*> m_Tooltips;
    std::array<HBITMAP, kGlyphCount> m_hGlyphs{};
    // From the start's skin load with the built-in skin until the main
    // window's build: the skin elements' and that window's pictures, decoded
    // while the other managers start.
    std::unique_ptr<SkinResourcesAhead> m_pMainWindowAhead;
    bool m_bRunning = false;
    // The thread that owns the skinned windows.
    const DWORD m_nMainThread = GetCurrentThreadId();
    // Keeps the info boxes alive while another thread sets their texts.
    CReadWriteLock m_InfoboxesLock;
    // The one manager, for the windows' timer procedure.
    static inline CSkinMgr* s_pInstance = nullptr;
    bool m_bFatal = false;
    bool m_bRebuilt = false;
    bool m_bReopenToolpool = false;
    std::vector<CSkinCtrl*> m_Controls;
    // Keyed by the context itself: a handle does not fit the 32-bit decimal key.
    std::map<HDC, std::vector<HRGN>> m_ClipStacks;
    bool m_bSuspended = false;
    std::unique_ptr<SkinnedWindowRecord> m_pMainRecord;
    std::vector<std::unique_ptr<SkinnedWindowRecord>> m_Records;
    int m_nPendingSkin = kNoPendingSkin;
    std::array<COLORREF, kMapColorCount> m_MapColors{};
    CConfigTree m_SkinConfig;
    // The skin configuration holds the built-in one alone, as read: the base
    // of the next skin's needs no new reading. The built-in configuration is
    // read anew under each skin rather than kept parsed for the whole run.
    bool m_bBuiltInSkinConfig = false;
    std::vector<std::unique_ptr<SkinInfo>> m_SkinCache;
    // The folders whose configuration the last enumeration could not parse, with the parser's report.
    std::vector<std::pair<CString, CString>> m_UnreadableSkins;
    int m_nCurrentSkin = kInternalSkin;
    bool m_bDocking = false;
    std::array<COLORREF, kColorCount> m_Colors{};
    std::array<BYTE, kColorCount> m_Greys{};
    template <typename Image, size_t Rows, size_t Columns>
    using ImageTable = std::array<std::array<Image, Columns>, Rows>;

    ImageTable<CBitmap_Skin_Plain, kDialogPartCount, 2> m_DialogPartImages;
    std::array<SkinPartRegion, kDialogPartCount> m_DialogPartRegions;
    ImageTable<CBitmap_Skin_Plain, kDialogControlCount, 4> m_DialogControlImages;
    std::array<SkinPartRegion, kDialogControlCount> m_DialogControlRegions;
    std::array<int, kDialogControlCount> m_DialogControlParts{};
    std::array<CBitmap_Skin_Plain, kScrollbarPartCount> m_ScrollbarImages;
    std::array<SkinPartRegion, kScrollbarPartCount> m_ScrollbarRegions;
    ImageTable<CBitmap_Skin_Plain, kSlidebarPartCount, 2> m_SlidebarImages;
    std::array<SkinPartRegion, kSlidebarPartCount> m_SlidebarRegions;
    ImageTable<CBitmap_Skin_Plain, kCheckboxStateCount, 2> m_CheckboxImages;
    std::array<SkinPartRegion, kCheckboxStateCount> m_CheckboxRegions;
    ImageTable<CBitmap_Skin_Plain, kButtonPartCount, kButtonStateCount> m_ButtonImages;
    std::array<SkinPartRegion, kButtonPartCount> m_ButtonRegions;
    std::array<SkinLayerConfig, kSkinLayerCount> m_LayerConfigs;
    SkinLayerAnchor m_PlaylistProgress;
    PartMetrics m_DialogMetrics{};
    PartMetrics m_ButtonMetrics{};
    PartMetrics m_ButtonTextMetrics{};
    std::array<int, 2> m_DialogGrowmode{};      // horizontal, vertical: 0 repeat, 1 stretch
    std::array<int, 2> m_DialogGranularity{1, 1};  // horizontal, vertical
    ControlsServices m_ControlsServices{*this};
    SkinComponentPlacement m_PlaylistPlacement;
    SkinComponentPlacement m_XVFPlacement;
    std::unique_ptr<CSkinWnd> m_pPlaylistStandIn;
    std::unique_ptr<CSkinWnd> m_pXVFStandIn;
    std::unique_ptr<CSkinWnd> m_pToolpoolStandIn;
};

// The program's skin manager, set by the start-up.
extern CSkinMgr* GSkinMgr;
