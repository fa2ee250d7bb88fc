/*
 * Supplies the text for framework exceptions: GetErrorMessage offers a general sentence, and
 * CopyMessage fits it into the caller's buffer or returns FALSE when there is none.
 */
#include "platform/mfc/Exception.h"

#include <algorithm>
#include <cstring>

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage("An unexpected error occurred.", lpszError, nMaxError);
}

BOOL CException::CopyMessage(const char* message, LPTSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // One byte is kept for the terminator: nMaxError 10 copies at most 9 characters.
    const size_t length = std::min<size_t>(std::strlen(message), nMaxError - 1);
    std::memcpy(lpszError, message, length);
    lpszError[length] = '\0';
    return TRUE;
}
