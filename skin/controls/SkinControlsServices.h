#pragma once
// What the skinned controls need of the skin manager: its per-device-context
// clip-region stack and its skin-load report. The skin manager installs its
// implementation at start-up; until then (and in tests that install nothing) a
// fallback answers: clip regions go through the runtime services' clip calls,
// load messages are appended to the list as they stand.

#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/StringArray.h"

class CBitmap_Skin;
class CPPTooltip;
class CSkinCtrl;
class CSkinEdit;
class CSkinListbox;
class CWnd;
class CDC;

class SkinControlsServices {
public:
    virtual ~SkinControlsServices() = default;

    // Pushes the region on the context's stack and selects it as the clip region.
    virtual void PushClipRgn(HDC dc, HRGN region) = 0;
    // Removes the top region (returned; the caller deletes it) and selects the one
    // below, or no clip region when none is left; null when nothing was pushed.
    virtual HRGN PopClipRgn(HDC dc) = 0;
    // Adds a finished message to a skin-load report.
    virtual void AddSkinLoadMessage(CStringArray& messages, const CString& text) = 0;

    // The skin values the controls draw with. Without a skin manager: colour 0,
    // no images or regions, zero metrics and skin keys.
    // Index 0..99 of the skin colour table.
    virtual COLORREF GetColor(int index);
    // Button parts 0 left, 1 middle, 2 right; states 0 disabled .. 3 pressed.
    virtual CBitmap_Skin* GetButtonBitmap(int part, int state);
    // The part's region (the caller deletes a copy, never the original); its
    // bounding box into rect when one is given.
    virtual HRGN GetButtonPart(int part, RECT* rect, bool copy);
    virtual void GetButtonMetrics(int metrics[10]);
    // Text insets: 0 left, 1 right, 2 top, 3 bottom.
    virtual void GetButtonMetrics2(int metrics[10]);
    virtual CBitmap_Skin* GetCheckboxBitmap(int state, bool checked);
    virtual HRGN GetCheckboxRegion(int state, bool copy);
    // 0 track top, 1 track middle, 2 track bottom, 3 peak top, 4 peak middle, 5 peak bottom.
    virtual CBitmap_Skin* GetScrollbarBitmap(int index);
    virtual HRGN GetScrollbarRegion(int index, bool copy);
    // Slide-bar parts 0 left end, 1 middle tile, 2 right end, 3 peak; state 0 disabled, 1 enabled.
    virtual CBitmap_Skin* GetSlidebarBitmap(int part, int state);
    virtual HRGN GetSlidebarRegion(int part, bool copy);
    // Value i of a skin key ("section/sub:key") as an integer.
    virtual int GetSkinCfgNodeInt(const CString& path, int index);
    // Replaces the top of the context's clip stack (pushes when it is empty).
    virtual void ReplaceClipRgn(HDC dc, HRGN region);

    // Skin changes reach registered controls through their Relayout.
    virtual void RegisterControl(CSkinCtrl* control);
    virtual void UnregisterControl(CSkinCtrl* control);
    // The manager hides and restyles the tooltips it lists.
    virtual void RegisterTooltip(CPPTooltip* tooltip);
    virtual void UnregisterTooltip(CPPTooltip* tooltip);

    // The main window's records of the edit with the focus and of the list in
    // the open drop-down (null for none). Without a shell they are kept here.
    virtual CSkinEdit* GetFocusedEdit();
    virtual void SetFocusedEdit(CSkinEdit* edit);
    virtual CSkinListbox* GetOpenDropdown();
    virtual void SetOpenDropdown(CSkinListbox* list);
    // Escape in a list hands the keyboard back to the main window.
    virtual void ActivateMainWindow();
    // The display title of the playlist's song with that identifier; false when there is none.
    virtual bool GetSongTitle(DWORD id, CString& title);

    // The skinned window base. Without a skin manager a window has no frame,
    // keeps the client size it asks for, and paints nothing.
    // Client size adjusted so that the window size follows the skin's granularity.
    virtual SIZE SnapDialogClientSize(int width, int height);
    // 0..3 left, right, top, bottom frame; 4, 5 horizontal and vertical totals.
    virtual void GetDialogMetrics(int metrics[10]);
    // dialog: the window is a skinned dialog window.
    virtual bool AttachSkin(CWnd* window, bool dialog, BYTE flags, const CString& skinName);
    virtual void DetachSkin(CWnd* window);
    virtual void PaintToDC(CWnd* window, CDC* dc);
    virtual void HandleMsg_Paint(CWnd* window);
    virtual void HandleMouse_LButtonDown(CWnd* window, UINT flags, int x, int y);
    virtual void HandleMouse_LButtonUp(CWnd* window, UINT flags, int x, int y);
    virtual void HandleMouse_Move(CWnd* window, UINT flags, int x, int y);
    // True when the wheel was used.
    virtual bool HandleMouse_Wheel(CWnd* window, UINT flags, short delta, int x, int y);
    virtual void HandleMouse_Leave(CWnd* window);
    virtual void HandleMouse_Hover(CWnd* window);
    virtual BYTE HandleMsg_Activate(CWnd* window, UINT state, CWnd* other, BOOL minimised);
    virtual void HandleMsg_Enable(CWnd* window, bool enabled);
    // Recomposites the window's skin buffer.
    virtual void HandleMsg_UpdateBuffer(CWnd* window, bool flag);
    virtual void HandleMsg_TooltipClosed(CWnd* window);

private:
    CSkinEdit* m_focusedEdit = nullptr;
    CSkinListbox* m_openDropdown = nullptr;
};

SkinControlsServices& GetSkinControlsServices();
// Null restores the fallback. The services must outlive their installation.
void SetSkinControlsServices(SkinControlsServices* services);
