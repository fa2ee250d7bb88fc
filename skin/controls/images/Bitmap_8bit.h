#pragma once
// An 8-bit device-independent section bitmap with a grey palette: an intensity
// buffer drawn as grey. Its width is the requested width rounded up to 4, so that
// rows carry no padding.

#include "platform/mfc/Afx.h"
#include "skin/controls/images/Bitmap_Base.h"

class CBitmap_8bit : public CBitmap_Base {
public:
    CBitmap_8bit();
    ~CBitmap_8bit() override;

    void Create(int width, int height, const CString& name);
    void Release();

    bool IsCreated() const { return m_created && m_section && m_pixels; }
    int GetWidth() const { return m_info.header.biWidth; }
    int GetHeight() const { return m_info.header.biHeight; }
    const CString& GetName() const { return m_name; }
    BYTE* GetBits() const { return m_pixels; }
    // Writable; a change shows at the next draw.
    RGBQUAD* GetPalette() { return m_info.palette; }

    // Opaque copy; source null: the whole bitmap.
    void Draw(HDC target, int x, int y, const RECT* source) const;

private:
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD palette[256];
    };

    Info m_info{};
    HBITMAP m_section = nullptr;
    BYTE* m_pixels = nullptr;
    CString m_name = "[Unknown]";
};
