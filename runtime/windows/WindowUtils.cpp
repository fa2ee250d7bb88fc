/*
 * Small helpers over the window, class and resource calls of Win32. The position helpers work from
 * screen coordinates and take differences, so the two windows need not be parent and child for the
 * arithmetic to hold. InvalidateFrameAround and DrawFrameAround share one rectangle, so what is
 * invalidated matches what is drawn.
 */
#include "runtime/windows/WindowUtils.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"

namespace {

// The child's window rectangle relative to the parent's, grown by one pixel on each side.
RECT FrameAround(HWND parent, HWND child)
{
    RECT outer{}, inner{};
    GetWindowRect(parent, &outer);
    GetWindowRect(child, &inner);
    // A parent at (100,100) and a child from (110,120) to (210,140) give {9, 19, 111, 41}.
    return RECT{inner.left - outer.left - 1, inner.top - outer.top - 1, inner.right - outer.left + 1,
                inner.bottom - outer.top + 1};
}

}  // namespace

bool RegisterWndClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing{};
    // A name that is already registered counts as success, and the class keeps its earlier style,
    // cursor, brush and icon.
    if (GetClassInfoA(instance, className, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassA(&wc) != 0;
}

BOOL SafeSetWindowPos(const CWnd* window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    const HWND handle = window ? window->GetSafeHwnd() : nullptr;
    // A missing window, one not yet created or one already destroyed gives 0 instead of a call on
    // a dead handle.
    if (!handle || !IsWindow(handle))
        return 0;
    return SetWindowPos(handle, insertAfter, x, y, width, height, flags);
}

BOOL SetWindowPosRect(const CWnd* window, HWND insertAfter, int left, int top, int right, int bottom, UINT flags)
{
    return SafeSetWindowPos(window, insertAfter, left, top, right - left, bottom - top, flags);
}

bool IsWindowOfClass(const CWnd* window, const char* className)
{
    return window && IsHwndOfClass(window->GetSafeHwnd(), className);
}

bool IsHwndOfClass(HWND window, const char* className)
{
    if (!window)
        return false;
    // Zeroed, so a failed query compares as an empty name.
    char name[512] = {};
    GetClassNameA(window, name, sizeof name);
    return CString(name).CompareNoCase(className) == 0;
}

RECT GetClientRectRelativeTo(HWND a, HWND b)
{
    RECT client{};
    GetClientRect(a, &client);
    POINT originA{0, 0}, originB{0, 0};
    ClientToScreen(a, &originA);
    ClientToScreen(b, &originB);
    const int left = originA.x - originB.x;
    const int top = originA.y - originB.y;
    // With a's client origin at (300,200), b's at (250,150) and a client area of 80 by 20, the
    // result is {50, 50, 130, 70}.
    return RECT{left, top, left + client.right - client.left, top + client.bottom - client.top};
}

void InvalidateFrameAround(HWND parent, HWND child)
{
    const RECT frame = FrameAround(parent, child);
    // InvalidateRect takes client coordinates, while the frame is measured from the parent's
    // window corner. The two agree when the parent's client area starts at that corner.
    InvalidateRect(parent, &frame, FALSE);
}

void DrawFrameAround(HDC dc, HWND parent, HWND child, COLORREF color)
{
    const RECT frame = FrameAround(parent, child);
    DrawFrameRect(dc, frame.left, frame.top, frame.right, frame.bottom, 1, color);
}

LONG_PTR SetWindowLayered(HWND window, bool on)
{
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    // Changes one bit and keeps the other extended styles. The result is the previous style value,
    // or 0 on failure.
    return SetWindowLongPtrA(window, GWL_EXSTYLE, on ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED));
}

void UpdateLayeredWindowFromBitmap(HWND window, HBITMAP bitmap, BYTE alpha)
{
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : nullptr;
    RECT place{}, client{};
    GetWindowRect(window, &place);
    GetClientRect(window, &client);
    POINT position{place.left, place.top};
    // The window stays where it is, and the area copied from the bitmap has the size of the client
    // area.
    SIZE size{client.right - client.left, client.bottom - client.top};
    POINT source{0, 0};
    // AC_SRC_ALPHA uses the bitmap's own alpha channel, which Win32 expects as 32-bit pixels with
    // premultiplied colours; alpha then scales the whole image.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    OptUpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
    // The bitmap must leave the memory DC before that is deleted; it remains the caller's.
    if (bitmap)
        SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

bool LoadResourceData(UINT id, const char* type, const BYTE*& data, DWORD& size)
{
    // Cleared first, so a failure leaves null and 0. An empty resource also counts as a failure.
    data = nullptr;
    size = 0;
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found)
        return false;
    const HGLOBAL loaded = LoadResource(module, found);
    const DWORD length = SizeofResource(module, found);
    const void* locked = loaded ? LockResource(loaded) : nullptr;
    if (!locked || length == 0)
        return false;
    // Points into the loaded module's own memory: the caller must not free it, and it stays valid
    // while the module is loaded.
    data = static_cast<const BYTE*>(locked);
    size = length;
    return true;
}
