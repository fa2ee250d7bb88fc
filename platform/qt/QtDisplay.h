#pragma once
// The display driver: shows every visible top-level window of our window manager as
// a frameless Qt window painted from its backing bitmap, turns Qt input into our
// messages, and lets the message loop wait in Qt's event dispatcher (or, until a
// frame that is due soon, on an event of its own).

#include "platform/win32/kernel/WakeableWait.h"
#include "platform/win32/window/WindowDisplay.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class QAbstractEventDispatcher;

namespace quorix::qt {

class DisplayWindow;
class FrameTurn;
class X11Desktop;
class X11HotKeys;
class X11Presenter;

class QtDisplay : public QObject, public win::WindowDisplay {
public:
    // Creates the application object (unless one exists) and installs the display for
    // the calling thread, which then owns every window.
    QtDisplay(int& argc, char** argv);
    ~QtDisplay() override;
    QtDisplay(const QtDisplay&) = delete;
    QtDisplay& operator=(const QtDisplay&) = delete;

    void WindowChanged(HWND top) override;
    void WindowDestroyed(HWND top) override;
    bool PictureShown(HWND top) override;
    void Present(HWND top, const QRegion& region) override;
    void Wait(DWORD timeoutMs) override;
    void Wake() override;
    void CursorChanged(HCURSOR cursor) override;
    void MoveCursor(POINT screen) override;
    bool IsComposited() override;
    bool ForeignActiveWindow(RECT& frame, bool& desktop) override;
    bool GrabScreen(const QRect& area, QImage& picture) override;
    void Activate(HWND top) override;

    // The Qt window showing a top-level window, if it is shown.
    DisplayWindow* Find(HWND top) const;

private:
    void ScreenChanged();
    // Stacks the shown windows as our Z order has them, when that order changed.
    void Restack();

    // A wait this short ends at a frame of an effect (40 a second, and the
    // quarter of a period a timer may wait to go with another). While an
    // effect animates, whatever the display's connection brings between
    // frames would wake the loop once more each time (a scrolling title alone
    // brings back four property events, from the server and from the window
    // manager, in two or three batches): such a wait sleeps on an event that
    // only a post from another thread sets, and takes what the display
    // brought when it ends, at most that much later.
    static constexpr DWORD kFrameWaitMs = 32;
    // A window shown but not yet on the screen waits for its first exposure,
    // which a wait within a frame would take only at its end.
    bool AllPicturesShown() const;

    QAbstractEventDispatcher* m_dispatcher = nullptr;
    WakeableWait m_frameWake;
    // What the display brought during a frame's wait, taken when it ends.
    std::unique_ptr<FrameTurn> m_frameTurn;
    // Ends a wait with a time limit; one timer for every wait, rather than one
    // made and registered with the dispatcher for each.
    QTimer m_waitLimit;
    std::map<HWND, std::unique_ptr<DisplayWindow>> m_windows;
    std::vector<HWND> m_order;  // as last stacked, top first
    // The desktop's global keys, on X11 only.
    std::unique_ptr<X11HotKeys> m_hotKeys;
    // The desktop's conventions, on X11 only.
    std::unique_ptr<X11Desktop> m_desktop;
    // Puts the windows' pictures, on X11 only.
    std::unique_ptr<X11Presenter> m_presenter;
};

}  // namespace quorix::qt
