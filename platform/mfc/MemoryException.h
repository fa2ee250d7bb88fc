/*
 * Pairs an exception that reports a fixed out-of-memory text with a helper that throws it as a
 * heap pointer, which the handler must release with Delete().
 */
#pragma once
// CMemoryException: an allocation failed.

#include "platform/mfc/Exception.h"

class CMemoryException : public CException {
public:
    using CException::CException;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override
    {
        if (pnHelpContext)
            *pnHelpContext = 0;
        return CopyMessage("Out of memory.", lpszError, nMaxError);
    }
};

[[noreturn]] inline void AfxThrowMemoryException() { throw new CMemoryException(); }
