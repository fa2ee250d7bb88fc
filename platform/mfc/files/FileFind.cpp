/*
 * Lists the entries that match a pattern, reading one entry ahead of the caller. FindFile loads
 * the first match into m_next, and FindNextFile moves it to m_found and fetches the one after,
 * which is how it can tell that an entry is the last. The name, size, time and attribute methods
 * read m_found, so they report nothing until FindNextFile has been called once after FindFile.
 */
#include "platform/mfc/files/FileFind.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileSystem.h"

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    // Ends an earlier search, which frees its handle and clears the current entry before
    // m_hContext is overwritten.
    Close();
    const CString pattern = (pstrName && *pstrName) ? CString(pstrName) : CString("*.*");
    m_hContext = FindFirstFileA(pattern, &m_next);
    if (m_hContext == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHaveNext = true;

    char full[4096];
    const DWORD length = GetFullPathNameA(pattern, sizeof full, full, nullptr);
    m_strRoot = (length > 0 && length < sizeof full) ? CString(full) : pattern;
    const int slash = m_strRoot.ReverseFind('/');
    m_strRoot = slash == 0 ? CString("/") : m_strRoot.Left(slash);
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == INVALID_HANDLE_VALUE || !m_bHaveNext)
        return FALSE;
    // The copy must be made before the next fetch overwrites m_next. With matches a and b, the
    // first call moves to a and returns TRUE, the second moves to b and returns FALSE, and a third
    // returns FALSE and stays on b.
    m_found = m_next;
    m_bFound = true;
    m_bHaveNext = ::FindNextFileA(m_hContext, &m_next) != FALSE;
    return m_bHaveNext;
}

void CFileFind::Close()
{
    if (m_hContext != INVALID_HANDLE_VALUE)
        FindClose(m_hContext);
    // Resetting the handle makes a second Close harmless, which matters because the destructor
    // calls it again.
    m_hContext = INVALID_HANDLE_VALUE;
    m_bFound = m_bHaveNext = false;
    m_strRoot.Empty();
}

CString CFileFind::GetFileName() const { return m_bFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_bFound)
        return CString();
    // The root folder already ends in a slash, so another one would give "//name".
    return m_strRoot == "/" ? m_strRoot + GetFileName() : m_strRoot + '/' + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A leading dot belongs to the name, so ".profile" is its own title.
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    // The size comes in two 32-bit halves, and the high one is widened before the shift. Without a
    // current entry the result is 0, the same as for an empty file.
    return m_bFound ? (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_bFound || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

// One matching bit is enough when the mask has several.
BOOL CFileFind::MatchesMask(DWORD dwMask) const { return m_bFound && (m_found.dwFileAttributes & dwMask) != 0; }

BOOL CFileFind::IsDots() const
{
    // The folder test comes first because just the folder entries "." and ".." are meant. Loops
    // that descend into subfolders have to skip these two or they would not end.
    if (!m_bFound || !IsDirectory())
        return FALSE;
    const CString name = GetFileName();
    return name == "." || name == "..";
}

BOOL CFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
BOOL CFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
BOOL CFileFind::IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
BOOL CFileFind::IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
BOOL CFileFind::IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
BOOL CFileFind::IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
BOOL CFileFind::IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
