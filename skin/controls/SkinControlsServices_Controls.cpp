// What the list, edit, combo box, slide bar and tooltips get of the skin and the
// shell when neither is installed.

#include "skin/controls/SkinControlsServices.h"

CBitmap_Skin* SkinControlsServices::GetSlidebarBitmap(int, int) { return nullptr; }

HRGN SkinControlsServices::GetSlidebarRegion(int, bool) { return nullptr; }

void SkinControlsServices::RegisterTooltip(CPPTooltip*) {}

void SkinControlsServices::UnregisterTooltip(CPPTooltip*) {}

CSkinEdit* SkinControlsServices::GetFocusedEdit() { return m_focusedEdit; }

void SkinControlsServices::SetFocusedEdit(CSkinEdit* edit) { m_focusedEdit = edit; }

CSkinListbox* SkinControlsServices::GetOpenDropdown() { return m_openDropdown; }

void SkinControlsServices::SetOpenDropdown(CSkinListbox* list) { m_openDropdown = list; }

void SkinControlsServices::ActivateMainWindow() {}

bool SkinControlsServices::GetSongTitle(DWORD, CString&) { return false; }
