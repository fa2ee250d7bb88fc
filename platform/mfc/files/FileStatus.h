#pragma once
// CFileStatus: what CFile::GetStatus reports about a file.

#include "platform/mfc/values/Time.h"
#include "platform/win32/Types.h"

#include <climits>

struct CFileStatus {
    CTime m_ctime;      // creation
    CTime m_mtime;      // last write
    CTime m_atime;      // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;  // CFile::Attribute bits
    BYTE m_padding = 0;
    TCHAR m_szFullName[PATH_MAX] = {};  // any path the system takes, not Win32's MAX_PATH
};
