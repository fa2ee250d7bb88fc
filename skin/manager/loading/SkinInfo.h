#pragma once
// One installed skin of the skin cache.

#include "platform/mfc/Afx.h"

struct SkinInfo {
    CString strFolder;  // the sub-folder of "skins"; the identity stored in the settings
    CString strName;
    CString strDate;
    CString strConfigFormat;
    CString strAuthor;
    CString strContact;
    bool bFaulty = false;  // its last build reported errors
};
