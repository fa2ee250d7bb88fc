/*
 * Wraps a Win32 file handle: Open turns the flag bits into CreateFileA arguments, and the methods
 * that read, write, seek and lock hand m_hFile to a system call and turn its failure into a
 * CFileException. m_hFile equals hFileNull while no file is open, and m_strFileName keeps the full
 * path that those exceptions report. ThrowLastError reads the thread's last error code, so it has
 * to follow the failed call directly. The static functions work on path names and need no CFile
 * object.
 */
#include "platform/mfc/files/File.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Handle.h"

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;

FILETIME ToFileTime(const CTime& time)
{
    // Seconds become 100-nanosecond ticks, then move to the 1601 epoch: time 1 gives
    // 116444736010000000. A time before 1970 wraps in the unsigned product and the addition wraps
    // it back, so -1 gives 116444735990000000.
    const ULONGLONG ticks = static_cast<ULONGLONG>(time.GetTime()) * 10000000ULL + kEpochDifference;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

CTime FromFileTime(const FILETIME& ft)
{
    // A FILETIME of zero means that no time is recorded, so it becomes an empty CTime instead of a
    // date in 1601.
    return (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) ? CTime() : CTime(ft);
}

CString FullPath(LPCTSTR lpszFileName)
{
    char buffer[PATH_MAX];
    // When the buffer is too small the call returns the size it needs, so a length of sizeof
    // buffer or more is a failure just as 0 is. Both fall back to the name as given.
    const DWORD length = GetFullPathNameA(lpszFileName, sizeof buffer, buffer, nullptr);
    return (length > 0 && length < sizeof buffer) ? CString(buffer) : CString(lpszFileName);
}

void CopyFullName(const CString& name, TCHAR (&target)[PATH_MAX])
{
    // A name longer than PATH_MAX - 1 characters is cut, which leaves room for the terminator.
    const size_t length = std::min<size_t>(static_cast<size_t>(name.GetLength()), PATH_MAX - 1);
    std::memcpy(target, name.GetString(), length);
    target[length] = '\0';
}

}  // namespace

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // Open fills this local object, and its contents are copied into a heap exception because the
    // local one ends with the constructor. The virtual call reaches CFile::Open even when a
    // derived object is being built, so a derived class has to open the file from its own
    // constructor.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A handle passed in by the caller has m_bCloseOnDelete false and stays open here. Close and
    // Abort do not look at that flag, so calling them closes such a handle too.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reusing an open object drops the earlier file first; Abort is used because it does not
    // throw. The call is virtual, so a derived class discards its buffers as well.
    if (m_hFile != hFileNull)
        Abort();
    DWORD access = 0;
    // The access mode is a two-bit number, not a set of flags: modeRead is 0 and cannot be tested
    // with a mask of its own. The unassigned value 3 is treated like modeReadWrite.
    switch (nOpenFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    default:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    DWORD share = 0;
    // The share mode is also a number within its bits: shareDenyRead (0x30) contains the bits of
    // both shareExclusive and shareDenyWrite. Win32 states what others may do, so denying writers
    // means granting FILE_SHARE_READ.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:  // compatibility mode and exclusive both deny everyone else
        break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate: the pair opens an existing file with
    // its contents or makes a new one, while modeCreate alone empties an existing file.
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    // The full path is stored, so the name stays right if the current folder changes later.
    const CString path = FullPath(lpszFileName ? lpszFileName : "");
    HANDLE h = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            // The error code is fetched before anything else is done, since later system calls may
            // replace it. The caller gets the name in the form it passed, not the full path.
            pError->m_lOsError = static_cast<LONG>(GetLastError());
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    // The object opened this handle itself, so it must close it, even if it wrapped a foreign
    // handle before.
    m_bCloseOnDelete = true;
    m_strFileName = path;
    return TRUE;
}

void CFile::ThrowLastError() const { CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName); }

void CFile::Close()
{
    const HANDLE h = m_hFile;
    // The member is cleared before the handle is closed, so a throwing Close still leaves the
    // object closed and the destructor does not close the handle twice. The name is emptied last
    // because ThrowLastError puts it in the exception.
    m_hFile = hFileNull;
    if (h != hFileNull && !CloseHandle(h))
        ThrowLastError();
    m_strFileName.Empty();
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    DWORD read = 0;
    // A count smaller than nCount is no error; at the end of the file the result is 0.
    if (nCount > 0 && !ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    DWORD written = 0;
    if (nCount == 0)
        return;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
        ThrowLastError();
    // The system reported success but took fewer bytes. There is no error code for that, hence the
    // -1, and it is reported as a full disk.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    // nFrom is passed on unchanged, because begin, current and end have the same values 0, 1 and 2
    // as FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    // Moving by zero bytes from the current place leaves the position alone and reports it.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends the file at the current position, so the position must move
    // first. It stays at the new end afterwards.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // LockFile takes position and count as 32-bit halves, low half first.
    if (!LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                  static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError();
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The range must be the same as one that was locked; Win32 does not release part of a locked
    // region.
    if (!UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                    static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError();
}

CString CFile::GetFileName() const
{
    const CString path = GetFilePath();
    // ReverseFind gives -1 when there is no slash, and adding 1 then selects the whole name. In
    // "/tmp/a.txt" the last slash is at 4, so the name starts at 5.
    return path.Mid(path.ReverseFind('/') + 1);
}

CString CFile::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" becomes "a.tar". A dot at position 0 is part of the
    // name, so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    // The name is filled in before the first possible failure, so it is present even when the
    // result is FALSE. The attribute byte stays 0 in this overload.
    CopyFullName(m_strFileName, rStatus.m_szFullName);
    if (m_hFile == hFileNull)
        return FALSE;
    FILETIME created, accessed, written;
    LARGE_INTEGER size;
    if (!GetFileTime(m_hFile, &created, &accessed, &written) || !GetFileSizeEx(m_hFile, &size))
        return FALSE;
    rStatus.m_ctime = FromFileTime(created);
    rStatus.m_atime = FromFileTime(accessed);
    rStatus.m_mtime = FromFileTime(written);
    rStatus.m_size = static_cast<ULONGLONG>(size.QuadPart);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (!lpszFileName || !*lpszFileName)
        return FALSE;
    CopyFullName(FullPath(lpszFileName), rStatus.m_szFullName);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    // FILE_ATTRIBUTE_NORMAL (0x80) means that no other attribute is set. Removing it makes a plain
    // file report 0, which is CFile::normal.
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0xFF & ~FILE_ATTRIBUTE_NORMAL);
    // The cast must come before the shift, as a 32-bit value cannot be shifted by 32. High 1 and
    // low 5 give 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_ctime = FromFileTime(data.ftCreationTime);
    rStatus.m_atime = FromFileTime(data.ftLastAccessTime);
    rStatus.m_mtime = FromFileTime(data.ftLastWriteTime);
    return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    const DWORD attributes = GetFileAttributesA(lpszFileName);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
    const DWORD wanted = status.m_attribute;
    // A read-only file must become writable before its times can change.
    if (wanted != (attributes & 0xFF) && (attributes & FILE_ATTRIBUTE_READONLY)) {
        if (!SetFileAttributesA(lpszFileName, attributes & ~FILE_ATTRIBUTE_READONLY))
            CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
    }
    // An m_mtime of zero leaves all three times as they are. Otherwise a missing access or
    // creation time takes the value of the write time.
    if (status.m_mtime.GetTime() != 0) {
        HANDLE h = CreateFileA(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
        const FILETIME written = ToFileTime(status.m_mtime);
        const FILETIME accessed = status.m_atime.GetTime() != 0 ? ToFileTime(status.m_atime) : written;
        const FILETIME created = status.m_ctime.GetTime() != 0 ? ToFileTime(status.m_ctime) : written;
        const BOOL ok = SetFileTime(h, &created, &accessed, &written);
        // The code is saved before CloseHandle, which could replace it.
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (!ok)
            CFileException::ThrowOsError(static_cast<LONG>(error), lpszFileName);
    }
    // The attributes come last, because setting read-only earlier would stop the file from being
    // opened for the change of times.
    if (wanted != (attributes & 0xFF) && !SetFileAttributesA(lpszFileName, wanted))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}
