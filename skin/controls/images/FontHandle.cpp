/*
 * Forwards each call to the global font cache under the id held here, where -1 means no font. With
 * no cache set, the calls do nothing or return an empty result.
 */
#include "skin/controls/images/FontHandle.h"

#include "skin/controls/images/FontMgr.h"

HFONT CFontHandle::GetFont() const { return m_id == -1 || !GFontMgr ? nullptr : GFontMgr->GetFont(m_id); }

void CFontHandle::GetLogFont(LOGFONTA& font) const
{
    if (GFontMgr)
        GFontMgr->GetLogFont(m_id, font);
}

void CFontHandle::Acquire(int tenthsOfPoint, const CString& face)
{
    if (m_id == -1 && GFontMgr)
        m_id = GFontMgr->Acquire(tenthsOfPoint, face);
}

void CFontHandle::Release()
{
    // The cache takes the id by reference and sets it to -1, so the handle can acquire again and a
    // second release finds nothing.
    if (GFontMgr)
        GFontMgr->Release(m_id);
}

void CFontHandle::SetSize(int tenthsOfPoint)
{
    if (m_id != -1 && GFontMgr)
        GFontMgr->SetSize(m_id, tenthsOfPoint);
}

void CFontHandle::SetFaceName(const CString& face)
{
    if (m_id != -1 && GFontMgr)
        GFontMgr->SetFaceName(m_id, face);
}

void CFontHandle::SetStyle(int style, int value)
{
    if (m_id != -1 && GFontMgr)
        GFontMgr->SetStyle(m_id, style, value);
}

CString CFontHandle::Describe() const
{
    if (m_id == -1 || !GFontMgr)
        return "[Font is invalid]";
    return GFontMgr->Describe(m_id);
}
