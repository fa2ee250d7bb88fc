/*
 * Gives the Win32 window layer its screen through Qt: a top-level window gets a DisplayWindow at
 * its first showing, kept in m_windows under its handle until it is destroyed. WindowChanged makes
 * or syncs that window and then restacks them all, while Present, Activate and the cursor calls
 * act on windows already there. Wait is where the caller's message loop lets Qt run, sends out
 * pending pictures and sleeps; Wake ends that sleep. Screen changes come back the other way, as
 * messages posted to the top-level windows.
 */
#include "platform/qt/QtDisplay.h"

#include "platform/qt/DisplayChoice.h"
#include "platform/qt/DisplayLoss.h"
#include "platform/qt/DisplayWindow.h"
#include "platform/qt/FrameTurn.h"
#include "platform/qt/X11Desktop.h"
#include "platform/qt/X11HotKeys.h"
#include "platform/qt/X11Presenter.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/WindowObject.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace quorix::qt {

QtDisplay::QtDisplay(int& argc, char** argv)
{
    // The application lives as long as the process: fonts and images made through it
    // may outlive the display.
    if (!QGuiApplication::instance())
        MakeApplicationOnDisplay([&] { new QGuiApplication(argc, argv); });
    gdi::EnsureApplication();
    m_dispatcher = QAbstractEventDispatcher::instance();
    m_frameTurn = std::make_unique<FrameTurn>(m_dispatcher);
    m_waitLimit.setSingleShot(true);
    // A coarse timer may fire a little early, and the caller would only wait again.
    m_waitLimit.setTimerType(Qt::PreciseTimer);
    win::InstallDisplay(this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::geometryChanged, this, [this] { ScreenChanged(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { ScreenChanged(); });
    }
    // Create may give null; then no grabber is installed, and the destructor makes the same test
    // before it uninstalls one.
    m_hotKeys.reset(X11HotKeys::Create());
    if (m_hotKeys)
        win::InstallHotKeyGrabber(m_hotKeys.get());
    // Without a desktop object IsComposited answers false, and ForeignActiveWindow and GrabScreen
    // fail. Each DisplayWindow is handed plain pointers to this and the presenter, so both must
    // exist before the first window is made.
    m_desktop = X11Desktop::Create();
    m_presenter = X11Presenter::Create();
}

QtDisplay::~QtDisplay()
{
    // The grabber is uninstalled before its object is freed, and the display before its windows
    // go, so the window layer is not left holding a pointer to something already destroyed.
    if (m_hotKeys)
        win::InstallHotKeyGrabber(nullptr);
    m_hotKeys.reset();
    win::InstallDisplay(nullptr);
    m_windows.clear();
}

DisplayWindow* QtDisplay::Find(HWND top) const
{
    const auto it = m_windows.find(top);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void QtDisplay::WindowChanged(HWND top)
{
    // Child windows are ignored: only a window without a parent has a Qt counterpart.
    const win::Window* w = win::Lookup(top);
    if (!w || w->parent)
        return;
    // A Qt window appears with the first showing and stays until the window is destroyed.
    auto it = m_windows.find(top);
    if (it == m_windows.end()) {
        if (!(w->style & WS_VISIBLE))
            return;
        it = m_windows.emplace(top, std::make_unique<DisplayWindow>(top, m_desktop.get(), m_presenter.get())).first;
        ArmDisplayLoss();
    }
    // The owner is passed as null when it has no Qt window yet, as when it was never shown.
    it->second->Sync(w->owner ? Find(w->owner->Handle()) : nullptr);
    Restack();
}

void QtDisplay::Restack()
{
    std::vector<HWND> order;
    {
        // The lock covers only the reading of the tree; the raising below works on the copied
        // handles after it is released.
        std::lock_guard lock(win::TreeLock());
        for (const win::Window* w : win::TopLevels())
            if (DisplayWindow* window = Find(w->Handle()); window && window->isVisible())
                order.push_back(w->Handle());
    }
    // An unchanged order raises nothing, so a change that leaves the stacking alone costs no
    // window manager traffic.
    if (order == m_order)
        return;
    m_order = order;
    // Raised from the back of the list to the front: for A, B, C the calls go C, B, A, which
    // leaves A on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        Find(*it)->raise();
}

void QtDisplay::WindowDestroyed(HWND top)
{
    m_windows.erase(top);
    // Dropping the handle here keeps m_order equal to what remains: after A goes from A, B the
    // next Restack finds B alone and raises nothing.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), top), m_order.end());
}

bool QtDisplay::PictureShown(HWND top)
{
    const DisplayWindow* window = Find(top);
    return window && window->PictureShown();
}

void QtDisplay::Present(HWND top, const QRegion& region)
{
    if (DisplayWindow* window = Find(top); window && window->isVisible())
        window->Present(region);
}

void QtDisplay::Wait(DWORD timeoutMs)
{
    // A zero timeout is a poll: Qt handles what is queued, the windows show what is pending, and
    // the call returns without sleeping.
    if (timeoutMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const X11Presenter::Batch together(m_presenter.get());
        for (auto& [hwnd, window] : m_windows)
            window->ShowPending();
        return;
    }
    // The loop sleeps only when no paint is due: what waited for one goes out.
    {
        const X11Presenter::Batch together(m_presenter.get());
        for (auto& [hwnd, window] : m_windows)
            window->RenderPending();
    }
    // A short wait sleeps on m_frameWake outside Qt's loop, then lets m_frameTurn take its turn.
    // One visible window whose picture is not shown yet sends the wait through Qt's loop instead.
    if (timeoutMs <= kFrameWaitMs && m_frameWake.IsReady() && AllPicturesShown()) {
        m_frameWake.Sleep(static_cast<int>(timeoutMs));
        m_frameTurn->Take();
        return;
    }
    // A wait nested in this one (a modal loop) may set the limit anew: this
    // wait has then dispatched something and returns without sleeping again.
    if (timeoutMs != INFINITE)
        m_waitLimit.start(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    else
        m_waitLimit.stop();
    // Returns once something was handled, which may be well before the timeout; m_waitLimit firing
    // is itself such an event. Its start takes an int, so 3000000000 ms is cut to 2147483647.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool QtDisplay::AllPicturesShown() const
{
    // Hidden windows do not count, so with none visible the answer is true.
    for (const auto& [hwnd, window] : m_windows)
        if (window->isVisible() && !window->PictureShown())
            return false;
    return true;
}

void QtDisplay::Wake()
{
    // Wait may be asleep in either of two places, on m_frameWake or in Qt's loop, so both are
    // woken.
    m_frameWake.Wake();
    if (m_dispatcher)
        m_dispatcher->wakeUp();
}

void QtDisplay::CursorChanged(HCURSOR cursor)
{
    // The standard cursors by their numbers (IDC_ARROW is 32512).
    static const std::map<ULONG_PTR, Qt::CursorShape> shapes = {
        {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},    {32514, Qt::WaitCursor},
        {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},  {32642, Qt::SizeFDiagCursor},
        {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},  {32645, Qt::SizeVerCursor},
        {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
        {32650, Qt::BusyCursor}};
    const auto it = shapes.find(reinterpret_cast<ULONG_PTR>(cursor));
    // A null cursor hides the pointer, while a handle missing from the table, such as a program's
    // own cursor, shows the arrow.
    const QCursor shape(cursor ? (it == shapes.end() ? Qt::ArrowCursor : it->second) : Qt::BlankCursor);
    for (auto& [hwnd, window] : m_windows)
        window->setCursor(shape);
}

void QtDisplay::Activate(HWND top)
{
    // A window shown but not mapped yet is activated once it is; a hidden one is not.
    if (DisplayWindow* window = Find(top);
        window && window->isVisible() && !(window->flags() & Qt::WindowDoesNotAcceptFocus))
        window->requestActivate();
}

void QtDisplay::MoveCursor(POINT screen) { QCursor::setPos(screen.x, screen.y); }

bool QtDisplay::IsComposited() { return m_desktop && m_desktop->IsComposited(); }

bool QtDisplay::ForeignActiveWindow(RECT& frame, bool& desktop)
{
    uint32_t active = 0;
    if (!m_desktop || !m_desktop->ActiveWindow(active, frame, desktop))
        return false;
    // The handle test comes first because winId would create the native window of one that has
    // none yet. One of our own windows being active gives false, although frame and desktop may
    // already be written.
    for (const auto& [hwnd, window] : m_windows)
        if (window->handle() && window->winId() == active)
            return false;
    return true;
}

bool QtDisplay::GrabScreen(const QRect& area, QImage& picture)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The empty area is refused first because grabWindow reads a negative width or height as
    // reaching to the screen's edge.
    if (!screen || !m_desktop || area.isEmpty())
        return false;
    // Only the area comes over the connection, not the whole screen.
    picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    return !picture.isNull();
}

void QtDisplay::ScreenChanged()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect r = screen->geometry();
    std::vector<HWND> tops;
    {
        std::lock_guard lock(win::TreeLock());
        for (const win::Window* w : win::TopLevels())
            tops.push_back(w->Handle());
    }
    // Either kind of screen change posts both messages. The size is packed with the width in the
    // low word: 1920 by 1080 gives 0x04380780. The 32 is the colour depth in bits.
    for (HWND h : tops) {
        PostMessageA(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(r.width(), r.height()));
        PostMessageA(h, WM_SETTINGCHANGE, 0x002F, 0);  // SPI_SETWORKAREA
    }
}

}  // namespace quorix::qt
