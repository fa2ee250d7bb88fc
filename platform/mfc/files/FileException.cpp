/*
 * Translates Win32 error codes and errno values into the causes of CFileException and builds the
 * message for a cause. The two Throw functions go through the matching translation, and
 * GetErrorMessage later uses the stored cause as an index into its table of texts.
 */
#include "platform/mfc/files/FileException.h"

#include <cerrno>

#include "platform/win32/kernel/Error.h"

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    // A name that already exists and a folder that is not empty have no cause of their own, so
    // they count as denied access.
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return hardIO;
    default:
        return genericException;
    }
}

int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
    case ENOTEMPTY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    // A busy file or folder is reported as removeCurrentDir, the nearest cause for something that
    // cannot be removed while in use.
    case EBUSY:
        return removeCurrentDir;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    // A non-blocking request for a lock that another process holds fails with EAGAIN.
    case EAGAIN:
        return lockViolation;
    case ENOSPC:
    // A used-up quota and a file over the size limit are grouped with the full disk, since in each
    // case no more data can be stored.
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    // m_lOsError is meant for Win32 codes, whose numbers differ in meaning from errno values, so
    // it gets -1 and just the translated cause survives.
    throw new CFileException(ErrnoToException(nErrno), -1, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // The order must match the enum in the class, because the cause is the index: badPath is 3 and
    // selects "%s contains an invalid path." A new cause needs a text at the same place.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %s.",
        "%s was not found.",
        "%s contains an invalid path.",
        "%s could not be opened because there are too many open files.",
        "Access to %s was denied.",
        "An unsupported operation was attempted on %s.",
        "%s could not be removed because it is the current directory.",
        "%s could not be created because the directory is full.",
        "A seek failed on %s.",
        "A hardware I/O error was reported while accessing %s.",
        "A sharing violation occurred while accessing %s.",
        "A locking violation occurred while locking %s.",
        "The disk is full while accessing %s.",
        "An attempt was made to access %s past its end.",
    };
    // m_cause is a public int and can hold any number. One outside the table becomes
    // genericException, so the index stays in range; endOfFile has to remain the last cause for
    // this test to hold.
    const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
    CString text;
    // The text for none has no %s, so the name goes unused there.
    text.Format(kTexts[cause], m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName);
    return CopyMessage(text, lpszError, nMaxError);
}
