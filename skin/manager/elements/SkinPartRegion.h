#pragma once
// The region of one skin part and its bounding box, owned.

#include "platform/win32/Types.h"

class SkinPartRegion {
public:
    SkinPartRegion() = default;
    SkinPartRegion(const SkinPartRegion&) = delete;
    SkinPartRegion& operator=(const SkinPartRegion&) = delete;
    ~SkinPartRegion();

    // Takes the region over (the old one is deleted) with its box.
    void Set(HRGN region, const RECT& box);
    void Release();
    // Deletes the region but keeps the box, so that it can be made again.
    void ReleaseKeepBox();
    // Makes the region again as its box.
    void ResetToBox();
    void Offset(int dx, int dy);

    // The stored region, or with copy a new copy the caller owns; the box
    // when asked. Null (and an empty box) when no region is stored.
    HRGN Get(bool copy, RECT* box) const;
    const RECT& GetBox() const { return m_box; }

private:
    HRGN m_region = nullptr;
    RECT m_box{};
};
