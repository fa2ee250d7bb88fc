#pragma once
// The flicker-free painting helper: constructed over a paint DC, it is drawn into
// like that DC, and its destruction copies the finished picture back in one blit.
// A printing target, or one for which no memory DC can be made, is drawn into
// directly. One object per paint call, on the stack; user-interface thread only.

#include "platform/mfc/gdi/DC.h"

class AFMemoryDC : public CDC {
public:
    // rect null: the target's clip box. The surface is not cleared: users paint all of it.
    explicit AFMemoryDC(CDC* target, const RECT* rect = nullptr);
    ~AFMemoryDC() override;
    AFMemoryDC(const AFMemoryDC&) = delete;
    AFMemoryDC& operator=(const AFMemoryDC&) = delete;

    bool IsOffScreen() const { return m_offScreen; }
    const CRect& GetRect() const { return m_rect; }

private:
    void DrawDirectly();

    BYTE m_active = 1;
    CBitmap m_bitmap;
    CBitmap* m_previousBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
    bool m_offScreen;
};
