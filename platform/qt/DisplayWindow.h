#pragma once
// One top-level window of ours on the screen: frameless, placed where our window
// manager says, painted from the window's backing bitmap through its region, and
// feeding the input it receives back as messages.

#include "platform/win32/Types.h"

#include <QRasterWindow>

namespace quorix::qt {

class X11Desktop;

class DisplayWindow : public QRasterWindow {
public:
    // desktop: the X11 desktop's conventions, null elsewhere.
    DisplayWindow(HWND hwnd, const X11Desktop* desktop);

    HWND Handle() const { return m_hwnd; }
    // Takes over position, size, visibility, shape, layering and window kind.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Mouse(QMouseEvent* event, bool down);
    void Key(QKeyEvent* event, bool down);

    HWND m_hwnd;
    const X11Desktop* m_desktop;
    bool m_kindMarked = false;
};

}  // namespace quorix::qt
