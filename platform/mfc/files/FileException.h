#pragma once
// CFileException: a file operation failed. m_cause is one of the causes
// below, m_lOsError the system's error code (-1 when there is none).

#include "platform/mfc/Exception.h"
#include "platform/mfc/values/String.h"

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

    // The cause that a Win32 error code stands for.
    static int OsErrorToException(LONG lOsError);
    // The cause that an errno value stands for.
    static int ErrnoToException(int nErrno);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] inline void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
