// What the skinned window base gets of the skin when no skin manager is installed.

#include "skin/controls/SkinControlsServices.h"

#include "platform/mfc/gdi/PaintDC.h"

#include <algorithm>

SIZE SkinControlsServices::SnapDialogClientSize(int width, int height) { return SIZE{width, height}; }

void SkinControlsServices::GetDialogMetrics(int metrics[10]) { std::fill_n(metrics, 10, 0); }

bool SkinControlsServices::AttachSkin(CWnd*, bool, BYTE, const CString&) { return true; }

void SkinControlsServices::DetachSkin(CWnd*) {}

void SkinControlsServices::PaintToDC(CWnd*, CDC*) {}

// The paint still has to be taken, or the window would be asked again and again.
void SkinControlsServices::HandleMsg_Paint(CWnd* window) { CPaintDC paint(window); }

void SkinControlsServices::HandleMouse_LButtonDown(CWnd*, UINT, int, int) {}

void SkinControlsServices::HandleMouse_LButtonUp(CWnd*, UINT, int, int) {}

void SkinControlsServices::HandleMouse_Move(CWnd*, UINT, int, int) {}

bool SkinControlsServices::HandleMouse_Wheel(CWnd*, UINT, short, int, int) { return false; }

void SkinControlsServices::HandleMouse_Leave(CWnd*) {}

void SkinControlsServices::HandleMouse_Hover(CWnd*) {}

BYTE SkinControlsServices::HandleMsg_Activate(CWnd*, UINT, CWnd*, BOOL) { return 0; }

void SkinControlsServices::HandleMsg_Enable(CWnd*, bool) {}

void SkinControlsServices::HandleMsg_UpdateBuffer(CWnd*, bool) {}

void SkinControlsServices::HandleMsg_TooltipClosed(CWnd*) {}
