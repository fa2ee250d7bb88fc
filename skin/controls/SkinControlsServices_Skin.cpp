// What the controls get of the skin when no skin manager is installed.

#include "skin/controls/SkinControlsServices.h"

#include "runtime/RuntimeServices.h"

#include <algorithm>

COLORREF SkinControlsServices::GetColor(int) { return 0; }

CBitmap_Skin* SkinControlsServices::GetButtonBitmap(int, int) { return nullptr; }

HRGN SkinControlsServices::GetButtonPart(int, RECT* rect, bool)
{
    // The box is cleared so that a caller measuring the part gets width 0 instead of whatever its
    // rectangle held before.
    if (rect)
        *rect = RECT{};
    return nullptr;
}

// All ten entries are written, so the array may come in uninitialised, as it does from
// CSkinButton::GetMinHeight.
void SkinControlsServices::GetButtonMetrics(int metrics[10]) { std::fill_n(metrics, 10, 0); }

void SkinControlsServices::GetButtonMetrics2(int metrics[10]) { std::fill_n(metrics, 10, 0); }

CBitmap_Skin* SkinControlsServices::GetCheckboxBitmap(int, bool) { return nullptr; }

HRGN SkinControlsServices::GetCheckboxRegion(int, bool) { return nullptr; }

CBitmap_Skin* SkinControlsServices::GetScrollbarBitmap(int) { return nullptr; }

HRGN SkinControlsServices::GetScrollbarRegion(int, bool) { return nullptr; }

// Zero is the answer for each path, so a caller that divides by a value must raise it first, as
// CSkinButton::GetGranularWidth does.
int SkinControlsServices::GetSkinCfgNodeInt(const CString&, int) { return 0; }

void SkinControlsServices::ReplaceClipRgn(HDC dc, HRGN region) { GetRuntimeServices().ReplaceClipRgn(dc, region); }

void SkinControlsServices::RegisterControl(CSkinCtrl*) {}

void SkinControlsServices::UnregisterControl(CSkinCtrl*) {}
