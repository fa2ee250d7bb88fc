#pragma once
// What the window manager needs of a display: it shows top-level windows' backing
// bitmaps and lets the thread that owns the windows wait for input. The display
// driver installs one at start-up; without one, windows live off-screen and the
// message loop waits on its own.

#include "platform/win32/Types.h"

class QImage;
class QRect;
class QRegion;

namespace quorix::win {

class WindowDisplay {
public:
    virtual ~WindowDisplay() = default;
    // A top-level window appeared, moved, changed size, shape, layering, Z order or visibility.
    virtual void WindowChanged(HWND top) = 0;
    virtual void WindowDestroyed(HWND top) = 0;
    // Pixels of the window's backing bitmap changed inside region (window coordinates).
    virtual void Present(HWND top, const QRegion& region) = 0;
    // Called on the display's thread: returns after timeoutMs (INFINITE: never), or
    // earlier when input arrived or Wake was called. A wait that ends within a
    // frame of an effect may take input only when it ends.
    virtual void Wait(DWORD timeoutMs) = 0;
    // Any thread.
    virtual void Wake() = 0;
    // The pointer's shape (LoadCursor handles; null: none) and position.
    virtual void CursorChanged(HCURSOR cursor) = 0;
    virtual void MoveCursor(POINT screen) = 0;
    // Whether the top-level window's picture has reached the screen since it
    // was last shown (a first frame painted before the display showed the
    // window has not yet).
    virtual bool PictureShown(HWND /*top*/) { return true; }
    // Whether a compositing manager blends translucent windows with what lies below.
    virtual bool IsComposited() { return false; }
    // The desktop's active window when it belongs to another program: its frame on
    // the screen, and whether it is the desktop itself. False when none is, when one
    // of ours is, or when the display cannot tell.
    virtual bool ForeignActiveWindow(RECT& /*frame*/, bool& /*desktop*/) { return false; }
    // Asks the desktop to give the shown (or about to be shown) top-level
    // window the keyboard, as a window brought to the foreground has it.
    virtual void Activate(HWND /*top*/) {}
    // The area of the screen (screen coordinates, on the screen) as it is
    // shown, 32 bits a pixel; false when the display cannot read it.
    virtual bool GrabScreen(const QRect& /*area*/, QImage& /*picture*/) { return false; }
};

// Installs the display for the calling thread (the thread that owns the windows); null removes it.
void InstallDisplay(WindowDisplay* display);
WindowDisplay* InstalledDisplay();

}  // namespace quorix::win
