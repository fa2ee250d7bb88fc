/*
 * Turns an archive error's cause and file name into a readable message and passes it to
 * CopyMessage with the caller's buffer and size.
 */
#include "platform/mfc/files/ArchiveException.h"

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Indexed by cause, so the texts must keep the order of the cause codes.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %s.",
        "An attempt was made to write to %s while it was being read.",
        "An attempt was made to read %s past its end.",
        "An attempt was made to read %s while it was being written.",
        "%s has an invalid format.",
        "%s contains an unexpected object.",
        "%s contains an incorrect schema.",
    };
    // A cause outside 0 to badSchema is reported as genericException, which keeps the table index
    // in range.
    const int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : genericException;
    CString text;
    text.Format(kTexts[cause], m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName);
    return CopyMessage(text, lpszError, nMaxError);
}
