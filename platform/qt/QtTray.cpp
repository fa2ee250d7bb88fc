/*
 * Serves tray requests with QSystemTrayIcon objects kept under the pair of owner window and icon
 * id. Adding an icon stores the identity of the tray serving at that moment; modifying one works
 * that identity out again and fails when it differs. For an XEmbed tray the identity includes a
 * count that the native event filter raises with each tray announcement. Clicks travel the other
 * way: Qt's activation signal becomes a mouse message posted to the owner window.
 */
#include "platform/qt/QtTray.h"

#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/window/Message.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace quorix::qt {

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The argument 1 asks for the atom only if it exists, so looking for a tray does not create the
// name on the server. An unknown name and a failed request both give XCB_ATOM_NONE.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    return value;
}

constexpr const char* kTraySelection = "_NET_SYSTEM_TRAY_S0";

QString XEmbedTray()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return {};
    const xcb_atom_t selection = ExistingAtom(connection, kTraySelection);
    if (selection == XCB_ATOM_NONE)
        return {};
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return {};
    const xcb_window_t window = owner->owner;
    std::free(owner);
    // Without an owner the selection's window is 0, which becomes the empty string that callers
    // take as no tray.
    return window ? QStringLiteral("xembed:%1").arg(window) : QString();
}

// Qt reports a finished activation, so a click maps to the button's release alone. A result of 0
// means there is nothing to post.
UINT MouseMessage(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    default:
        return 0;
    }
}

bool OnGuiThread() { return QCoreApplication::instance() && QThread::currentThread() == qApp->thread(); }

}  // namespace

QtTray::QtTray()
{
    win::InstallTrayHost(this);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

QtTray::~QtTray()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    win::InstallTrayHost(nullptr);
    m_icons.clear();
}

bool QtTray::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as announcements are: 161 & 0x7F gives
    // 33, a client message.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    // A tray that starts announces itself to every client with MANAGER.
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    xcb_connection_t* connection = X11Connection();
    // For a MANAGER message, the second data word names the selection that was taken;
    // announcements for other selections are not counted.
    if (connection && client->format == 32 && client->type == ExistingAtom(connection, "MANAGER") &&
        client->data.data32[1] == ExistingAtom(connection, kTraySelection))
        ++m_announcements;
    return false;
}

QString QtTray::HostIdentity() const
{
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected()) {
        QDBusConnectionInterface* names = bus.interface();
        // The owner is the watcher's unique bus name, which the bus does not reuse, so a restarted
        // watcher changes the identity although its well-known name stays the same.
        if (names && names->isServiceRegistered(kWatcher))
            return QStringLiteral("sni:") + names->serviceOwner(kWatcher).value();
    }
    const QString tray = XEmbedTray();
    // An empty result stays empty, since the count alone would look like a tray. Window 77 after
    // two announcements gives "xembed:77/2".
    return tray.isEmpty() ? tray : tray + QStringLiteral("/%1").arg(m_announcements);
}

std::vector<QSystemTrayIcon*> QtTray::Icons() const
{
    std::vector<const Entry*> entries;
    for (const auto& [key, entry] : m_icons)
        entries.push_back(&entry);
    // The map is ordered by window and id, so the order of adding has to be restored from the
    // stored numbers.
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<QSystemTrayIcon*> icons;
    for (const Entry* entry : entries)
        icons.push_back(entry->icon.get());
    return icons;
}

// Takes over just the fields whose flags are set, so a change of the tip leaves the icon and the
// callback as they were.
void QtTray::Apply(Entry& entry, const NOTIFYICONDATAA& data)
{
    if (data.uFlags & NIF_MESSAGE)
        entry.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        entry.icon->setIcon(QIcon(QPixmap::fromImage(gdi::IconPicture(data.hIcon))));
    if (data.uFlags & NIF_TIP)
        entry.icon->setToolTip(QString::fromUtf8(data.szTip, static_cast<int>(std::strlen(data.szTip))));
}

bool QtTray::Add(const NOTIFYICONDATAA& data)
{
    // Qt's icons live on the widget thread; the tray is never driven from elsewhere.
    const Key key{data.hWnd, data.uID};
    // A key already present is refused, not replaced: the old entry has to be deleted before the
    // same window and id can be added again.
    if (!OnGuiThread() || m_icons.count(key) || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    const QString host = HostIdentity();
    if (host.isEmpty())
        return false;
    Entry entry;
    entry.icon = std::make_unique<QSystemTrayIcon>();
    entry.host = host;
    entry.order = m_nextOrder++;
    Apply(entry, data);
    QObject::connect(entry.icon.get(), &QSystemTrayIcon::activated, this,
                     [this, key](QSystemTrayIcon::ActivationReason reason) {
                         // The entry is looked up at each click by its key. It moves into the map
                         // after this connection is made, so a reference to the local one would
                         // dangle, and a later change of the callback message is picked up this
                         // way.
                         const auto it = m_icons.find(key);
                         const UINT message = MouseMessage(reason);
                         if (it != m_icons.end() && it->second.callback && message)
                             PostMessageA(key.first, it->second.callback, key.second, message);
                     });
    entry.icon->show();
    m_icons.emplace(key, std::move(entry));
    return true;
}

bool QtTray::Modify(const NOTIFYICONDATAA& data)
{
    const auto it = m_icons.find({data.hWnd, data.uID});
    // A failure here keeps the entry, which goes only through Delete or with the whole tray
    // object.
    if (!OnGuiThread() || it == m_icons.end() || it->second.host != HostIdentity())
        return false;
    Apply(it->second, data);
    return true;
}

bool QtTray::Delete(HWND window, UINT id)
{
    if (!OnGuiThread())
        return false;
    // Erasing destroys the Qt icon as well. The tray's identity is not compared, so an icon of an
    // earlier tray can still be removed.
    return m_icons.erase({window, id}) > 0;
}

}  // namespace quorix::qt
