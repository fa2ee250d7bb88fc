/*
 * Gives the memory DC the target's mapping and an origin at the painted rectangle's corner, so
 * that drawing and the final blit both use the target's own coordinates.
 */
#include "skin/controls/images/AFMemoryDC.h"

#include "runtime/log/DumpContext.h"

AFMemoryDC::AFMemoryDC(CDC* target, const RECT* rect) : m_target(target), m_offScreen(!target->IsPrinting())
{
    if (rect)
        m_rect = *rect;
    else
        target->GetClipBox(&m_rect);
    if (!m_offScreen) {
        DrawDirectly();
        return;
    }
    if (!CreateCompatibleDC(target)) {
        DumpContext::Log(GDumpContext, "AFMemoryDC: Failed to create compatible DC.");
        DrawDirectly();
        // Makes the destructor drop the borrowed handles instead of blitting.
        m_offScreen = false;
        return;
    }
    // The bitmap is sized in device pixels, so the rectangle is converted for it and turned back
    // to logical units afterwards.
    target->LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_previousBitmap = SelectObject(&m_bitmap);
    SetMapMode(target->GetMapMode());
    SetWindowExt(target->GetWindowExt());
    SetViewportExt(target->GetViewportExt());
    target->DPtoLP(&m_rect);
    SetWindowOrg(m_rect.left, m_rect.top);
}

void AFMemoryDC::DrawDirectly()
{
    m_bPrinting = m_target->m_bPrinting;
    m_hDC = m_target->m_hDC;
    m_hAttribDC = m_target->m_hAttribDC;
}

AFMemoryDC::~AFMemoryDC()
{
    if (!m_active)
        return;
    m_active = 0;
    if (m_offScreen) {
        ::BitBlt(m_target->m_hDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left,
                 m_rect.top, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC.
        SelectObject(m_previousBitmap);
        DeleteDC();
        m_bitmap.DeleteObject();
    } else {
        // These handles belong to the target; cleared, they are not deleted by the CDC destructor.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
