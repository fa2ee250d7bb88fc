#pragma once
// A reference to one record of the font cache, released when the handle dies.

#include "platform/mfc/Afx.h"
#include "platform/win32/gdi/FontTypes.h"

class CFontHandle {
public:
    CFontHandle() = default;
    virtual ~CFontHandle() { Release(); }
    CFontHandle(const CFontHandle&) = delete;
    CFontHandle& operator=(const CFontHandle&) = delete;

    int GetId() const { return m_id; }
    HFONT GetFont() const;
    void GetLogFont(LOGFONTA& font) const;
    // Only while the handle holds no font.
    void Acquire(int tenthsOfPoint, const CString& face);
    void Release();
    void SetSize(int tenthsOfPoint);
    void SetFaceName(const CString& face);
    void SetStyle(int style, int value);
    CString Describe() const;

private:
    int m_id = -1;
};
