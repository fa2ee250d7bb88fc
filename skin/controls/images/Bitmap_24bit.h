#pragma once
// A 24-bit device-independent section bitmap (rows bottom-up, padded to 4 bytes,
// pixels blue-green-red) with its own memory device context: the off-screen buffer
// of buttons, dynalines, skinned windows and the visualisations. Its concrete form
// is CSkinBitmapBuffer. Draw copies it opaque, through a 1-bit mask, or without the
// pixels of a key colour. User-interface thread only; the locked flag guards
// against re-entrance, not against other threads.

#include "platform/imagelib/xImage.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/gdi/Bitmap.h"
#include "platform/mfc/windows/Wnd.h"
#include "skin/controls/images/Bitmap_Base.h"

class CBitmap_24bit : public CBitmap_Base {
public:
    ~CBitmap_24bit() override;

    void CreateBlank(int width, int height, const CString& name);
    void Create(const CxImage& image, const CString& name);
    void CreateFromWindow(CWnd* window, const CString& name);
    void CreateFromHBITMAP(HBITMAP bitmap, const CString& name);
    void Release();

    bool IsCreated() const { return m_created && m_section && m_pixels; }
    int GetWidth() const { return m_header.bmiHeader.biWidth; }
    int GetHeight() const { return m_header.bmiHeader.biHeight; }
    int GetStride() const { return m_stride; }
    HBITMAP GetHBITMAP() const { return IsCreated() ? m_section : nullptr; }
    const CString& GetName() const { return m_name; }
    const CString& GetOriginTag() const { return m_originTag; }
    void SetOriginTag(const CString& tag) { m_originTag = tag; }
    const CString& GetUserText() const { return m_userText; }

    // (x, y) counted from the top; null where there is no pixel.
    BYTE* GetPixelPtr(int x, int y) const;
    // Blue, green, red.
    bool GetPixel(int x, int y, BYTE bgr[3]) const;

    // A 1-bit mask bitmap (not owned; null for none) that Draw copies through.
    void SetMask(CBitmap* mask) { m_mask = mask; }
    bool SetTransparentColor(COLORREF color);
    COLORREF GetTransparentColor() const { return m_transparentKey; }
    // The first colour no pixel has, trying red fastest, then green, then blue,
    // each 0..254.
    bool FindUnusedColor(COLORREF& color) const;

    // Selects the section into the memory DC for drawing; null when not created or
    // already locked. The user text is kept for diagnosis either way.
    HDC GetDC(const CString& userText);
    void ReleaseDC(HDC dc);

    // source null: the whole bitmap.
    void Draw(HDC target, int x, int y, const RECT* source) const;
    void DrawToWindow(CWnd* window) const;

    // Moves the other bitmap's pixels and DC here; the other is left not created.
    void TakeOver(CBitmap_24bit& other);
    // Per-channel maximum over a window of size x size pixels (an even size is
    // raised by one, below 3 nothing happens); only inside the rectangle when one
    // is given.
    void MaxFilter(int size, const RECT* rect);
    void EditPixel_Fill(COLORREF color);

protected:
    CBitmap_24bit();

private:
    HDC EnsureMemoryDC() const;
    void DrawMasked(HDC target, const RECT& to, const RECT& from) const;
    void DrawKeyed(HDC target, const RECT& to, const RECT& from) const;
    void DrawOpaque(HDC target, const RECT& to, const RECT& from) const;

    BYTE m_locked = 0;
    BITMAPINFO m_header{};
    HBITMAP m_section = nullptr;
    BYTE* m_pixels = nullptr;
    CString m_name = "[Unknown]";
    mutable HDC m_memDC = nullptr;
    HGDIOBJ m_previous = nullptr;
    DWORD m_lockingThread = 0;
    CBitmap* m_mask = nullptr;
    COLORREF m_transparentKey = CLR_INVALID;
    int m_stride = 0;
    CString m_originTag = "[Unknown]";
    CString m_userText;
};
