#include "platform/qt/DisplayWindow.h"

#include "platform/qt/X11Desktop.h"
#include "platform/qt/X11Presenter.h"

#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowObject.h"
#include "platform/win32/window/WindowPaint.h"

#include "platform/win32/Window.h"
#include "platform/win32/window/WindowSystem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QUrl>

namespace quorix::qt {
namespace {

UINT ButtonMessage(Qt::MouseButton button, bool down)
{
    switch (button) {
    case Qt::LeftButton: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

WPARAM VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WPARAM>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Back: return VK_BROWSER_BACK;
    case Qt::Key_Forward: return VK_BROWSER_FORWARD;
    case Qt::Key_Refresh: return VK_BROWSER_REFRESH;
    case Qt::Key_Stop: return VK_BROWSER_STOP;
    case Qt::Key_Search: return VK_BROWSER_SEARCH;
    case Qt::Key_Favorites: return VK_BROWSER_FAVORITES;
    case Qt::Key_HomePage: return VK_BROWSER_HOME;
    case Qt::Key_VolumeMute: return VK_VOLUME_MUTE;
    case Qt::Key_VolumeDown: return VK_VOLUME_DOWN;
    case Qt::Key_VolumeUp: return VK_VOLUME_UP;
    case Qt::Key_MediaNext: return VK_MEDIA_NEXT_TRACK;
    case Qt::Key_MediaPrevious: return VK_MEDIA_PREV_TRACK;
    case Qt::Key_MediaStop: return VK_MEDIA_STOP;
    case Qt::Key_MediaPlay: case Qt::Key_MediaPause: case Qt::Key_MediaTogglePlayPause: return VK_MEDIA_PLAY_PAUSE;
    default: return 0;
    }
}

POINT Screen(const QPointF& global) { return POINT{static_cast<LONG>(global.x()), static_cast<LONG>(global.y())}; }

// A key's text that types something: not empty and no control character.
bool Printable(const QString& text) { return !text.isEmpty() && text[0].unicode() >= 0x20; }

win::ModifierKeys Held(Qt::KeyboardModifiers modifiers)
{
    return win::ModifierKeys{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                             modifiers.testFlag(Qt::AltModifier)};
}

// What TranslateMessage turns the key press into, as on Windows: Return, Tab,
// Backspace and Escape their own codes; Ctrl with a letter its control character
// and with any other key none; otherwise the key's printable text, if any.
WPARAM Character(const QKeyEvent& event, WPARAM vk)
{
    if (vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK || vk == VK_ESCAPE)
        return vk;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers.testFlag(Qt::ControlModifier))
        return vk >= 'A' && vk <= 'Z' && !modifiers.testFlag(Qt::AltModifier) ? vk - 'A' + 1 : 0;
    const QString text = event.text();
    return Printable(text) ? static_cast<WPARAM>(text.toUcs4().value(0)) : 0;
}

}  // namespace

DisplayWindow::DisplayWindow(HWND hwnd, const X11Desktop* desktop, X11Presenter* presenter)
    : m_store(this), m_hwnd(hwnd), m_desktop(desktop), m_presenter(presenter)
{
    setSurfaceType(QSurface::RasterSurface);
    if (const win::Window* w = win::Lookup(hwnd); w && (w->exStyle & WS_EX_LAYERED)) {
        // Layered windows may carry per-pixel alpha: ask for a surface with an alpha channel.
        QSurfaceFormat format = this->format();
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
}

void DisplayWindow::SyncTitle(const QString& title)
{
    // Qt sends a title at once, in writes of its own (a scrolling title
    // changes 4 times a second). Once the native window is made, the title
    // goes out as the loop next waits, with the picture of that turn; Qt's
    // own copy then stays the one the window was made with, and a native
    // window made anew gets the current title again.
    if (!m_desktop || !handle()) {
        if (title != this->title())
            setTitle(title);
        return;
    }
    if (title == m_title && winId() == m_titleWindow)
        return;
    // As Qt names a window: never with no name, the application's instead.
    m_desktop->SetTitle(static_cast<uint32_t>(winId()), title.isEmpty() ? QCoreApplication::applicationName() : title);
    if (m_presenter)
        m_presenter->SendWithNextBatch();
    else
        m_desktop->Flush();
    m_title = title;
    m_titleWindow = winId();
}

void DisplayWindow::Sync(QWindow* owner)
{
    const win::Window* w = win::Lookup(m_hwnd);
    if (!w)
        return;
    // Tool windows and owned windows get no taskbar entry, as on Win32. A
    // plain dialog is framed by the desktop, with its title, a close button
    // and a move; a skinned window draws its own frame.
    const bool framed = (w->style & WS_CAPTION) == WS_CAPTION;
    const bool tool = (w->exStyle & WS_EX_TOOLWINDOW) || w->owner;
    Qt::WindowFlags flags = framed ? (tool ? Qt::Dialog : Qt::Window)
                                   : Qt::FramelessWindowHint | (tool ? Qt::Tool : Qt::Window);
    if (w->exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (w->exStyle & WS_EX_NOACTIVATE)
        flags |= Qt::WindowDoesNotAcceptFocus;
    // A click-through window gets an empty input shape. A window manager
    // would frame it, and the frame keeps the shape of what it shows but not
    // where input goes (openbox): the window stays out of its hands, so that
    // clicks reach what lies below on every desktop.
    if ((w->exStyle & WS_EX_TRANSPARENT) && (w->exStyle & WS_EX_LAYERED))
        flags |= Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint;
    bool changed = false;
    if (flags != this->flags()) {
        setFlags(flags);
        changed = true;
    }
    const QRect rect(w->rect.left, w->rect.top, std::max(1, w->Width()), std::max(1, w->Height()));
    if (rect != geometry()) {
        setGeometry(rect);
        changed = true;
    }
    // The picture's key tells a new icon even where a freed handle is reused.
    if (const QImage icon = gdi::IconPicture(w->iconBig ? w->iconBig : w->iconSmall);
        !icon.isNull() && icon.cacheKey() != m_iconKey) {
        m_iconKey = icon.cacheKey();
        setIcon(QIcon(QPixmap::fromImage(icon)));
    }
    SyncTitle(QString::fromStdString(w->text));
    const QRegion shape = w->shape ? *w->shape : QRegion();
    if (shape != mask()) {
        setMask(shape);
        changed = true;
    }
    const bool layered = w->exStyle & WS_EX_LAYERED;
    if (const qreal level = layered ? w->layeredAlpha / 255.0 : 1.0; level != opacity()) {
        setOpacity(level);
        changed = true;
    }
    if (w->layeredKey != m_key || w->perPixelAlpha != m_perPixelAlpha) {
        m_key = w->layeredKey;
        m_perPixelAlpha = w->perPixelAlpha;
        changed = true;
    }
    // The desktop learns whom the window belongs to before it first shows it.
    if (owner != transientParent())
        setTransientParent(owner);
    // Without a compositing manager the opacity is not applied: a window
    // faded out completely would stay on the screen.
    const bool shown = win::IsVisible(w) && !(layered && w->layeredAlpha == 0);
    if (!shown) {
        hide();
        m_pictureShown = false;
    }
    else if (w->minimized)
        showMinimized();
    else if (!isVisible() || windowStates() & Qt::WindowMinimized) {
        changed = true;
        // Tool windows stay out of task bars and window switchers, as on Win32;
        // the marks must be there before the window is first mapped.
        if (m_desktop && !m_kindMarked && (w->exStyle & WS_EX_TOOLWINDOW)) {
            create();
            m_desktop->SkipTaskbarAndPager(static_cast<uint32_t>(winId()));
            m_kindMarked = true;
        }
        showNormal();
    }
    if (changed)
        Present(QRect(QPoint(), size()));
}

void DisplayWindow::Present(const QRegion& region)
{
    if (region.isEmpty())
        return;
    m_pending |= region;
    // Our own loop shows what waits at each turn of the display; a loop of
    // Qt's (a dialog's) is asked to, which costs it a wake-up each time.
    if (!m_requested && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
        m_requested = true;
    }
}

void DisplayWindow::ShowPending()
{
    if (!m_pending.isEmpty())
        RenderWhenPainted();
}

void DisplayWindow::RenderPending()
{
    m_deferrals = 0;
    const QRegion pending = m_pending;
    m_pending = QRegion();
    Render(pending);
}

void DisplayWindow::RenderWhenPainted()
{
    // A paint still due comes right after the display's turn and presents
    // what it painted; the window goes out with it. A window that paints
    // itself again and again is shown all the same.
    if (win::PaintDue(m_hwnd) && m_deferrals < kMostDeferrals) {
        ++m_deferrals;
        return;
    }
    RenderPending();
}

void DisplayWindow::exposeEvent(QExposeEvent*)
{
    // Parts not painted yet would show what the backing bitmap held before:
    // a newly shown window's paints would come only after the display's
    // turn, and after whatever else the turn brings (the activation that
    // follows a first mapping starts Qt's accessibility bridge). They are
    // painted now, and go out with the rest.
    win::PaintDueNow(m_hwnd);
    // The whole window: a part newly shown may lie outside the region Qt names.
    m_pending |= QRect(QPoint(), size());
    RenderPending();
}

void DisplayWindow::Render(const QRegion& wanted)
{
    const win::Window* w = win::Lookup(m_hwnd);
    if (!w || !w->backing || !isExposed())
        return;
    const gdi::BitmapObject& b = *w->backing;
    const QRegion region = wanted & QRect(QPoint(), size());
    if (region.isEmpty())
        return;
    m_pictureShown = true;
    if (w->layeredKey == 0xFFFFFFFF && b.bpp == 32 && b.topDown) {
        // Per-pixel alpha needs a window with an alpha channel.
        if (const int depth = PresenterDepth(); depth == 32 || (depth && !w->perPixelAlpha)) {
            m_presenter->Put(static_cast<uint32_t>(winId()), depth, b.bits, b.stride,
                             region & QRect(0, 0, b.width, b.height), !w->perPixelAlpha);
            return;
        }
    }
    if (m_store.size() != size())
        m_store.resize(size());
    QImage picture(b.bits, b.width, b.height, b.stride,
                   w->perPixelAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (w->layeredKey != 0xFFFFFFFF) {
        // The key colour shows what lies below.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = qRgb(GetRValue(w->layeredKey), GetGValue(w->layeredKey), GetBValue(w->layeredKey));
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    row[x] = 0;
        }
    }
    m_store.beginPaint(region);
    {
        QPainter painter(m_store.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : region)
            painter.drawImage(r.topLeft(), picture, r);
    }
    m_store.endPaint();
    m_store.flush(region);
}

int DisplayWindow::PresenterDepth()
{
    // A scaled screen takes our pixels through Qt, which scales them.
    if (!m_presenter || devicePixelRatio() != 1.0)
        return 0;
    if (m_presenterChecked != winId()) {
        m_presenterChecked = winId();
        m_presenterDepth = m_presenter->Depth(static_cast<uint32_t>(m_presenterChecked));
    }
    return m_presenterDepth;
}

void DisplayWindow::Mouse(QMouseEvent* event, bool down)
{
    const UINT message = ButtonMessage(event->button(), down);
    if (!message)
        return;
    win::TakeModifierKeys(Held(event->modifiers()));
    win::InjectMouse(message, Screen(event->globalPosition()));
}

// Our window manager tells double clicks by itself, from the presses: the
// toolkit's double-click event, which follows the second press, is not passed on.
void DisplayWindow::mousePressEvent(QMouseEvent* event) { Mouse(event, true); }
void DisplayWindow::mouseReleaseEvent(QMouseEvent* event) { Mouse(event, false); }

void DisplayWindow::mouseMoveEvent(QMouseEvent* event)
{
    win::TakeModifierKeys(Held(event->modifiers()));
    win::InjectMouse(WM_MOUSEMOVE, Screen(event->globalPosition()));
}

void DisplayWindow::wheelEvent(QWheelEvent* event)
{
    win::TakeModifierKeys(Held(event->modifiers()));
    win::InjectMouse(WM_MOUSEWHEEL, Screen(event->globalPosition()), event->angleDelta().y());
}

void DisplayWindow::Key(QKeyEvent* event, bool down)
{
    const bool printable = Printable(event->text());
    // Keys without a virtual key of their own (accented letters, symbols) still type
    // their character, as a VK_PACKET key.
    const WPARAM vk = VirtualKey(event->key()) ? VirtualKey(event->key()) : printable ? VK_PACKET : 0;
    if (!vk)
        return;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    win::TakeModifierKeys(Held(event->modifiers()), vk);
    win::InjectKey(message, vk, down ? Character(*event, vk) : 0);
}

void DisplayWindow::keyPressEvent(QKeyEvent* event) { Key(event, true); }

// Modifiers let go while the focus was elsewhere are up again. One still held
// comes back with the next key or mouse event; asking the server instead would
// cost a round trip at every activation.
void DisplayWindow::focusInEvent(QFocusEvent*) { win::TakeModifierKeys({}); }
// A held key repeats as further key-downs only, as on Windows: X11 gives each
// repeat a release too, which would read as the key let go.
void DisplayWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        Key(event, false);
}

bool DisplayWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        // Where the pointer went is for our window manager to find out.
        win::InjectMouse(WM_MOUSEMOVE, Screen(QCursor::pos()));
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdString());
        const QPoint at = mapToGlobal(drop->position().toPoint());
        if (win::DropFiles(files, POINT{at.x(), at.y()}))
            drop->acceptProposedAction();
        return true;
    }
    case QEvent::Close:
        // Closing from the desktop is a request, as the system menu's Close is.
        event->ignore();
        PostMessageA(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case QEvent::UpdateRequest:
        m_requested = false;
        RenderWhenPainted();
        return true;
    case QEvent::Move:
        MovedByDesktop();
        break;
    case QEvent::WindowStateChange:
        RestoredByDesktop();
        break;
    default: break;
    }
    return QWindow::event(event);
}

void DisplayWindow::MovedByDesktop()
{
    // Only a framed window is moved by the desktop; a frameless one moves
    // only where our window manager puts it.
    const win::Window* w = win::Lookup(m_hwnd);
    if (!w || (w->style & WS_CAPTION) != WS_CAPTION || !isVisible())
        return;
    const QPoint at = geometry().topLeft();
    if (at.x() != w->rect.left || at.y() != w->rect.top)
        SetWindowPos(m_hwnd, nullptr, at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DisplayWindow::RestoredByDesktop()
{
    // Brought back from the task bar or the window list: restored as the
    // system menu's Restore does, so that the window knows it shows again.
    const win::Window* w = win::Lookup(m_hwnd);
    if (w && w->minimized && isVisible() && !(windowStates() & Qt::WindowMinimized))
        PostMessageA(m_hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

}  // namespace quorix::qt
