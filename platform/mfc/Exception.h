#pragma once
// CException: the base of the exceptions the framework throws. They are
// thrown as pointers (throw new CFileException(...)); the handler that catches
// one calls Delete() on it.

#include "platform/win32/Types.h"

class CException {
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException() = default;

    // Frees a heap-allocated exception; one made on the stack (auto-delete off) stays.
    void Delete()
    {
        if (m_bAutoDelete)
            delete this;
    }

    // Copies a user-readable description (truncated, always terminated) into lpszError.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

protected:
    static BOOL CopyMessage(const char* message, LPTSTR lpszError, UINT nMaxError);

private:
    BOOL m_bAutoDelete;
};
