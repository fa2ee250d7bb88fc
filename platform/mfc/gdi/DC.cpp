/*
 * Keeps the ownership rules of a DC handle and holds the CDC calls that are more than plain
 * forwarding. Whatever handle is still held at destruction goes to DeleteDC, so a derived class
 * that gives its DC back in another way has to detach it first. The mapping calls turn Win32
 * out-parameters into returned values, and the rectangle helpers all end in the FillSolidRect that
 * takes a RECT.
 */
#include "platform/mfc/gdi/DC.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Lasting wrappers for DCs met without an owning CDC.
struct Wrappers {
    // Guards dcs; FromHandle holds it from lookup to insertion.
    std::mutex mutex;
    std::map<HDC, std::unique_ptr<CDC>> dcs;
};

Wrappers& DcWrappers()
{
    // Left allocated for the life of the process, so no wrapper's destructor runs at exit and
    // deletes a DC it merely names.
    static Wrappers* wrappers = new Wrappers;
    return *wrappers;
}

}  // namespace

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach clears both handles first, so a second call finds nothing to delete.
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    std::lock_guard lock(DcWrappers().mutex);
    // Creates an empty slot for a handle not seen before; the test below fills it.
    std::unique_ptr<CDC>& dc = DcWrappers().dcs[hDC];
    if (!dc) {
        dc = std::make_unique<CDC>();
        dc->m_hDC = dc->m_hAttribDC = hDC;
    }
    return dc.get();
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p{};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return CPoint(p.x, p.y);
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return CPoint(p.x, p.y);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p{};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return CPoint(p.x, p.y);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return CPoint(p.x, p.y);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT p{};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p);
    return CPoint(p.x, p.y);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s{};
    ::SetWindowExtEx(m_hDC, cx, cy, &s);
    return CSize(s.cx, s.cy);
}

CSize CDC::GetWindowExt() const
{
    SIZE s{};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s.cx, s.cy);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s{};
    ::SetViewportExtEx(m_hDC, cx, cy, &s);
    return CSize(s.cx, s.cy);
}

CSize CDC::GetViewportExt() const
{
    SIZE s{};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s.cx, s.cy);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return CPoint(p.x, p.y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // Stops one pixel short, leaving the top right corner to clrBottomRight.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // With x = 10 and cx = 5 the edges run from 15 back to 14, which names the last column inside
    // the box.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE s{};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &s);
    return CSize(s.cx, s.cy);
}
