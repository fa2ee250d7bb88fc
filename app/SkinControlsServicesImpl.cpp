/*
 * Forwards the requests of skinned controls to the skin manager, which is held by reference and
 * must outlive this object. Where the two interfaces differ, the call is adapted here: metrics
 * pass through a PartMetrics buffer into the caller's plain array, and flags become a bool.
 * AddSkinLoadMessage only extends the caller's list and does not involve the manager.
 */
#include "app/SkinControlsServicesImpl.h"

#include "skin/manager/SkinMgr.h"

#include <algorithm>

namespace {

// The caller's array must have room for every element of PartMetrics, since std::copy checks no
// bounds on the target.
void CopyMetrics(const PartMetrics& from, int metrics[10])
{
    std::copy(from.begin(), from.end(), metrics);
}

}  // namespace

void SkinControlsServicesImpl::PushClipRgn(HDC dc, HRGN region)
{
    m_Manager.PushClipRgn(dc, region);
}

HRGN SkinControlsServicesImpl::PopClipRgn(HDC dc)
{
    return m_Manager.PopClipRgn(dc);
}

void SkinControlsServicesImpl::ReplaceClipRgn(HDC dc, HRGN region)
{
    m_Manager.ReplaceClipRgn(dc, region);
}

void SkinControlsServicesImpl::AddSkinLoadMessage(CStringArray& messages, const CString& text)
{
    messages.Add(text);
}

COLORREF SkinControlsServicesImpl::GetColor(int index)
{
    return m_Manager.GetColor(index);
}

CBitmap_Skin* SkinControlsServicesImpl::GetButtonBitmap(int part, int state)
{
    return m_Manager.GetButtonBitmap(part, state);
}

// The manager takes copy before rect, the reverse of this interface, so the two are swapped on the
// way.
HRGN SkinControlsServicesImpl::GetButtonPart(int part, RECT* rect, bool copy)
{
    return m_Manager.GetButtonPart(part, copy, rect);
}

void SkinControlsServicesImpl::GetButtonMetrics(int metrics[10])
{
    // Zeroed first, so an entry the manager does not fill reaches the caller as 0 and not as stack
    // garbage.
    PartMetrics values{};
    m_Manager.GetButtonMetrics(values);
    CopyMetrics(values, metrics);
}

void SkinControlsServicesImpl::GetButtonMetrics2(int metrics[10])
{
    PartMetrics values{};
    m_Manager.GetButtonMetrics2(values);
    CopyMetrics(values, metrics);
}

CBitmap_Skin* SkinControlsServicesImpl::GetCheckboxBitmap(int state, bool checked)
{
    return m_Manager.GetCheckboxBitmap(state, checked ? 1 : 0);
}

HRGN SkinControlsServicesImpl::GetCheckboxRegion(int state, bool copy)
{
    return m_Manager.GetCheckboxRegion(state, copy);
}

CBitmap_Skin* SkinControlsServicesImpl::GetScrollbarBitmap(int index)
{
    return m_Manager.GetScrollbarBitmap(index);
}

HRGN SkinControlsServicesImpl::GetScrollbarRegion(int index, bool copy)
{
    return m_Manager.GetScrollbarRegion(index, copy);
}

int SkinControlsServicesImpl::GetSkinCfgNodeInt(const CString& path, int index)
{
    return m_Manager.GetSkinConfig().GetValue(path).GetVariant(index).GetInt();
}

void SkinControlsServicesImpl::RegisterControl(CSkinCtrl* control)
{
    m_Manager.RegisterControl(control);
}

void SkinControlsServicesImpl::UnregisterControl(CSkinCtrl* control)
{
    m_Manager.UnregisterControl(control);
}

void SkinControlsServicesImpl::GetDialogMetrics(int metrics[10])
{
    PartMetrics values{};
    m_Manager.GetDialogMetrics(values);
    CopyMetrics(values, metrics);
}

bool SkinControlsServicesImpl::AttachSkin(CWnd* window, bool dialog, BYTE flags, const CString& skinName)
{
    // The manager takes a plain yes or no here: flags of 1 and 4 reach it alike, and only 0 means
    // no.
    m_Manager.AttachSkin(window, dialog, flags != 0, skinName);
    return true;
}

void SkinControlsServicesImpl::DetachSkin(CWnd* window)
{
    m_Manager.DetachSkin(window);
}
