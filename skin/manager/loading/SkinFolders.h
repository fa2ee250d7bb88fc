#pragma once
// Where installed skins live: skins/<folder>/quorix_skin.cfg under the program folder.

#include "platform/mfc/Afx.h"

// The program's "skins" folder, with a trailing "/".
CString GetSkinsFolder();
// The configuration file of a skin folder (a folder name under "skins"),
// whatever the case of its name; empty when the folder has none.
CString FindSkinConfigFile(const CString& folder);
