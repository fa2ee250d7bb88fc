/*
 * Runs one page of a scrolling panel: it paints the background and the frames round registered
 * children, and sizes itself to a reference child. AddChild and SetChildValue fill the list that
 * OnPaint reads, and SetBottomChild picks the child that UpdateHeight measures. Messages go to the
 * relay before the page's own handlers see them.
 */
#include "skin/controls/windows/SkinScrollInterior.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/windows/SkinScrollRelay.h"

#include <algorithm>

namespace {

const char kInteriorClass[] = "Quorix_SkinScrollInterior_WndClass";

// Children are compared by window handle, so two objects for the same window match. A null pointer
// and a child without a window both give null, and match each other too.
HWND HandleOf(const CWnd* window) { return window ? window->m_hWnd : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollInterior, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinScrollInterior::~CSkinScrollInterior()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinScrollInterior::Create(int left, int top, int right, int bottom, CWnd* parent, int pageIndex)
{
    if (m_created)
        return 0;
    // These are in place before CreateEx because messages may reach WindowProc during creation.
    m_rect = RECT{left, top, right, bottom};
    m_owner = parent;
    m_pageIndex = pageIndex;
    RegisterWndClass(kInteriorClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_created = CreateEx(0, kInteriorClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, left, top, right - left,
                         bottom - top, parent ? parent->m_hWnd : nullptr, nullptr);
    return m_created;
}

// Only the pointer is kept, so the child has to outlive its entry. Duplicates are not filtered
// out; SetChildValue() changes the first match.
void CSkinScrollInterior::AddChild(CWnd* child, COLORREF color) { m_framed.emplace_back(child, color); }

bool CSkinScrollInterior::HasChild(const CWnd* child) const
{
    return std::any_of(m_framed.begin(), m_framed.end(),
                       [&](const auto& framed) { return HandleOf(framed.first) == HandleOf(child); });
}

void CSkinScrollInterior::SetChildValue(const CWnd* child, COLORREF color)
{
    for (auto& framed : m_framed)
        if (HandleOf(framed.first) == HandleOf(child)) {
            framed.second = color;
            // No erase is asked for, as OnPaint() fills the whole page anyway.
            if (m_hWnd && ::IsWindow(m_hWnd))
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return;
        }
}

void CSkinScrollInterior::SetBottomChild(CWnd* child, BOOL plusOne)
{
    m_bottomChild = child;
    m_plusOne = plusOne ? 1 : 0;
    UpdateHeight();
}

void CSkinScrollInterior::SetPaintCallback(PaintCallback callback, DWORD user)
{
    m_callback = callback;
    m_callbackUser = user;
}

// The child's bottom edge is taken relative to this page, so 340 gives 340, or 341 with the extra
// pixel. Without a child window the answer is -1.
int CSkinScrollInterior::ComputeHeight() const
{
    if (!m_bottomChild || !m_bottomChild->m_hWnd)
        return -1;
    return GetClientRectRelativeTo(m_bottomChild->m_hWnd, m_hWnd).bottom + (m_plusOne ? 1 : 0);
}

// Has to be called again whenever the reference child moves or grows. SWP_NOMOVE leaves the page
// where scrolling has put it.
void CSkinScrollInterior::UpdateHeight()
{
    m_rect.bottom = ComputeHeight();
    // No reference child leaves no visible height, never a negative one.
    SafeSetWindowPos(this, nullptr, 0, 0, m_rect.right - m_rect.left, std::max(0, static_cast<int>(m_rect.bottom - m_rect.top)),
                     SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT CSkinScrollInterior::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (RelayScrollMessage(m_hWnd, m_owner, message, wParam, lParam))
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CSkinScrollInterior::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    // Reads the live size, since UpdateHeight() changes it after creation.
    GetClientRect(&client);
    AFMemoryDC dc(&paint, &client);
    FillSolidRect(dc.m_hDC, client, GetSkinControlsServices().GetColor(50));
    for (const auto& [child, color] : m_framed) {
        if (!child || !child->m_hWnd || !::IsWindowVisible(child->m_hWnd))
            continue;
        // A CSkinEdit draws its own frame, and the colour stored for it is then not used. The
        // class name is tested before the cast.
        const auto* edit = IsWindowOfClass(child, "EDIT") ? dynamic_cast<const CSkinEdit*>(child) : nullptr;
        if (edit)
            edit->DrawFrame(dc.m_hDC);
        else
            DrawFrameAround(dc.m_hDC, m_hWnd, child->m_hWnd, color);
    }
    // Runs last, so the callback draws over the background and the frames.
    if (m_callback)
        m_callback(&dc, m_callbackUser);
}
