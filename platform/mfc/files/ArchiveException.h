/*
 * Carries a cause code and the name of the archive concerned from the point of failure to the
 * handler that turns them into text.
 */
#pragma once
// CArchiveException: an archive could not be read or written.

#include "platform/mfc/Exception.h"
#include "platform/mfc/values/String.h"

class CArchiveException : public CException {
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] inline void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr)
{
    // The exception is thrown as a pointer to a heap object, so the handler that ends it must call
    // Delete.
    throw new CArchiveException(cause, lpszArchiveName);
}
