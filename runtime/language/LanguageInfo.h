#pragma once
// What the language manager knows of one language file in "languages/".

#include "platform/mfc/Afx.h"

struct LanguageInfo {
    CString strFile;  // file name with extension, without folder
    CString strLanguage;
    CString strVersion;
    CString strDate;
    CString strAuthorName;
    CString strAuthorContact;
    bool bFailed = false;  // its last load failed (keys missing, or file gone)
};
