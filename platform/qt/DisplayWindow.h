#pragma once
// One top-level window of ours on the screen: placed where our window manager
// says, painted from the window's backing bitmap through its region, and feeding
// the input it receives back as messages. A window with a caption (a plain
// dialog) gets the desktop's frame and may be moved by it; every other one is
// frameless. An owned window stands above its owner, as the desktop keeps a
// transient window above the one it belongs to. A presented part goes to the
// screen on the loop's next turn, without the timer a Qt update request waits for
// (a wake-up of its own per frame of an effect): on X11 straight from the backing
// bitmap (X11Presenter), else through a backing store of its own.

#include "platform/win32/Types.h"

#include <QBackingStore>
#include <QRegion>
#include <QWindow>

namespace quorix::qt {

class X11Desktop;
class X11Presenter;

class DisplayWindow : public QWindow {
public:
    // desktop: the X11 desktop's conventions; presenter: the X11 way to put
    // pictures; both null elsewhere.
    DisplayWindow(HWND hwnd, const X11Desktop* desktop, X11Presenter* presenter);

    HWND Handle() const { return m_hwnd; }
    // Takes over position, size, visibility, shape, layering and window kind,
    // the title and the icon; owner: the shown window of its owner, if any.
    // The picture is shown again only when more than the title or the icon
    // changed (a scrolling title changes it 4 times a second).
    void Sync(QWindow* owner);
    // Shows this part of the backing bitmap (window coordinates) on the loop's
    // next turn; parts presented meanwhile go out together.
    void Present(const QRegion& region);
    // Shows now what waits to be shown: before the loop sleeps, nothing of
    // the window is left to be painted.
    void RenderPending();
    // What waits to be shown goes out, unless a paint still due will bring more.
    void ShowPending();
    // Whether a picture went to the screen since the window was last shown.
    bool PictureShown() const { return m_pictureShown; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The desktop moved a framed window, or brought back one we keep minimized.
    void MovedByDesktop();
    void RestoredByDesktop();
    void Mouse(QMouseEvent* event, bool down);
    void Key(QKeyEvent* event, bool down);
    // Copies the part from the backing bitmap and flushes it to the screen now.
    void Render(const QRegion& region);
    // Shows what waits to be shown, unless a paint of the window is still
    // due: then it goes out with what that paint presents.
    void RenderWhenPainted();
    // The depth in which the presenter puts this window's pictures, 0 when it
    // cannot (asked once per native window).
    int PresenterDepth();
    void SyncTitle(const QString& title);

    // Turns of the loop a render may wait for paints still due: a main
    // window and its three children take four at its first frame; a
    // present behind a window that paints again and again waits no longer.
    static constexpr int kMostDeferrals = 4;

    QBackingStore m_store;
    QRegion m_pending;
    bool m_requested = false;  // an update request is posted
    bool m_pictureShown = false;
    int m_deferrals = 0;

    HWND m_hwnd;
    const X11Desktop* m_desktop;
    X11Presenter* m_presenter;
    // What the last Sync took over, beyond what Qt keeps itself.
    qint64 m_iconKey = 0;
    COLORREF m_key = 0xFFFFFFFF;
    bool m_perPixelAlpha = false;
    WId m_presenterChecked = 0;
    int m_presenterDepth = 0;
    bool m_kindMarked = false;
    // The title last set on the native window, and that window.
    QString m_title;
    WId m_titleWindow = 0;
};

}  // namespace quorix::qt
