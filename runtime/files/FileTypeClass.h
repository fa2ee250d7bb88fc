#pragma once
// What WriteFileTypeClass registers for one kind of file.

#include "platform/mfc/Afx.h"

#include <cstdint>

struct FileTypeClass {
    CString strExtension;  // with its dot, such as ".mp3"
    CString strContentType;
    CString strPerceivedType;
    CString strProgID;
    CString strDescription;
    CString strVerb;
    CString strProgram;
    CString strArguments;
    CString strDDECommand;
    CString strIconFile;
    int32_t nIconIndex = 0;
    bool bMakeDefault = false;  // the verb becomes the ProgID's default verb
};
