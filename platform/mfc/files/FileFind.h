#pragma once
// CFileFind: lists the entries of a folder that match a pattern. FindFile
// starts the search; each FindNextFile moves to the next entry and returns
// FALSE when that entry is the last one, so the usual loop is
//   for (BOOL more = find.FindFile(p); more;) { more = find.FindNextFile(); ... }

#include "platform/mfc/values/String.h"
#include "platform/mfc/values/Time.h"
#include "platform/win32/files/Find.h"
#include "platform/win32/Types.h"

class CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    virtual ~CFileFind() { Close(); }

    // A NULL pattern lists the current folder ("*.*").
    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;

    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL GetCreationTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;

    BOOL MatchesMask(DWORD dwMask) const;
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const;
    BOOL IsDirectory() const;
    BOOL IsCompressed() const { return FALSE; }
    BOOL IsSystem() const;
    BOOL IsHidden() const;
    BOOL IsTemporary() const;
    BOOL IsNormal() const;
    BOOL IsArchived() const;

private:
    HANDLE m_hContext = INVALID_HANDLE_VALUE;
    bool m_bFound = false;  // FindNextFile has moved onto an entry
    bool m_bHaveNext = false;
    WIN32_FIND_DATAA m_found = {};
    WIN32_FIND_DATAA m_next = {};
    CString m_strRoot;
};
