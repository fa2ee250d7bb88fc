#pragma once
// The skinned controls' services in the running program: the skin manager's
// clip stack, colours, control images and regions, metrics, skin keys, the
// list of live controls and the binding of skinned windows. What the skin
// manager does not offer yet (painting, the mouse, activation of skinned
// windows) keeps the base class's answers.

#include "skin/controls/SkinControlsServices.h"

class CSkinMgr;

class SkinControlsServicesImpl final : public SkinControlsServices {
public:
    explicit SkinControlsServicesImpl(CSkinMgr& manager) : m_Manager(manager) {}

    void PushClipRgn(HDC dc, HRGN region) override;
    HRGN PopClipRgn(HDC dc) override;
    void ReplaceClipRgn(HDC dc, HRGN region) override;
    void AddSkinLoadMessage(CStringArray& messages, const CString& text) override;
    COLORREF GetColor(int index) override;
    CBitmap_Skin* GetButtonBitmap(int part, int state) override;
    HRGN GetButtonPart(int part, RECT* rect, bool copy) override;
    void GetButtonMetrics(int metrics[10]) override;
    void GetButtonMetrics2(int metrics[10]) override;
    CBitmap_Skin* GetCheckboxBitmap(int state, bool checked) override;
    HRGN GetCheckboxRegion(int state, bool copy) override;
    CBitmap_Skin* GetScrollbarBitmap(int index) override;
    HRGN GetScrollbarRegion(int index, bool copy) override;
    int GetSkinCfgNodeInt(const CString& path, int index) override;
    void RegisterControl(CSkinCtrl* control) override;
    void UnregisterControl(CSkinCtrl* control) override;
    void GetDialogMetrics(int metrics[10]) override;
    bool AttachSkin(CWnd* window, bool dialog, BYTE flags, const CString& skinName) override;
    void DetachSkin(CWnd* window) override;

private:
    CSkinMgr& m_Manager;
};
