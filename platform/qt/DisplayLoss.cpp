#include "platform/qt/DisplayLoss.h"

#include "platform/qt/HeardWarnings.h"
#include "platform/qt/QtConnection.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/shell/TrayIcon.h"
#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/window/HotKey.h"
#include "platform/win32/window/WindowDisplay.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QtGlobal>

#include <glib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace quorix::qt {

namespace {

void (*s_handler)() = nullptr;
std::thread::id s_mainThread;
// Qt's messages come from every thread, the first ones while it is set.
std::atomic<QtMessageHandler> s_previousMessages{nullptr};
bool s_ending = false;  // main thread only

// A save that waits forever on a lock held by a thread the end interrupted
// must not keep a dead session's process alive.
constexpr unsigned kLongestSaveSeconds = 10;

bool DisplayLost()
{
    xcb_connection_t* connection = QtConnection();
    return connection && xcb_connection_has_error(connection);
}

bool Armed()
{
    return std::this_thread::get_id() == s_mainThread && s_handler && !s_ending;
}

bool LostOnMainThread()
{
    return Armed() && DisplayLost();
}

// Without the static destructors, which would tear objects away under the
// windows and threads that still live; what they would have taken out of
// the runtime folder and /dev/shm goes all the same.
[[noreturn]] void EndNow()
{
    std::fflush(nullptr);
    NamedLock::LeaveAllAtEnd();
    std::_Exit(1);
}

[[noreturn]] void EndWithoutDisplay()
{
    s_ending = true;
    alarm(kLongestSaveSeconds);
    // Nothing waits for the display's events or draws from here on, and no
    // box, menu, tray icon or hot key goes to it.
    win::InstallDisplay(nullptr);
    win::InstallDesktopUi(nullptr);
    win::InstallTrayHost(nullptr);
    win::InstallHotKeyGrabber(nullptr);
    s_handler();
    EndNow();
}

// The loop's source for the connection: ready once the server hung up or
// the connection broke, ahead of every source of Qt's.
struct ConnectionSource {
    GSource source;
    GPollFD socket;
    xcb_connection_t* connection;
};

gboolean ConnectionPrepare(GSource* source, gint* timeout)
{
    *timeout = -1;
    return xcb_connection_has_error(reinterpret_cast<ConnectionSource*>(source)->connection) != 0;
}

gboolean ConnectionCheck(GSource* source)
{
    const auto* watch = reinterpret_cast<ConnectionSource*>(source);
    return (watch->socket.revents & (G_IO_HUP | G_IO_ERR)) || xcb_connection_has_error(watch->connection);
}

gboolean ConnectionDispatch(GSource*, GSourceFunc, gpointer)
{
    if (Armed())
        EndWithoutDisplay();
    // A hang-up stays ready: with nobody to take it, Qt's own end follows.
    return G_SOURCE_REMOVE;
}

GSourceFuncs s_connectionFuncs{ConnectionPrepare, ConnectionCheck, ConnectionDispatch, nullptr, nullptr, nullptr};

// Qt ends the process as soon as its event loop finds the connection broken,
// and only says so (a warning that the logging rules may silence) on the
// way. The loop that Qt runs here looks at the connection before Qt's own
// handling does, in the same pass: glib's dispatches the highest priority
// ready alone, Qt's own loop activates its socket notifiers before it reads
// the display's events.
void WatchConnection()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return;
    const int socket = xcb_get_file_descriptor(connection);
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
        GSource* source = g_source_new(&s_connectionFuncs, sizeof(ConnectionSource));
        auto* watch = reinterpret_cast<ConnectionSource*>(source);
        watch->connection = connection;
        // Only a hang-up or an error: what the server sends is Qt's to read.
        watch->socket = GPollFD{socket, G_IO_HUP | G_IO_ERR, 0};
        g_source_add_poll(source, &watch->socket);
        g_source_set_priority(source, G_PRIORITY_HIGH);
        GMainContext* context = g_main_context_ref_thread_default();
        g_source_attach(source, context);
        g_main_context_unref(context);
        g_source_unref(source);
        return;
    }
    // The exception notifier alone asks for nothing the server sends, yet
    // wakes at a hang-up or an error. It lives with the application.
    auto* hangUp = new QSocketNotifier(socket, QSocketNotifier::Exception, qGuiApp);
    QObject::connect(hangUp, &QSocketNotifier::activated, hangUp, [hangUp] {
        if (Armed())
            EndWithoutDisplay();
        hangUp->setEnabled(false);
    });
}

// A connection that breaks in the moment between that look and Qt's own:
// Qt says so on the main thread just before it calls exit(), which has
// taken apart the main thread's own objects by the time the exit handlers
// run: the end runs here, while they still live. The word comes whatever
// the logging rules say (HeardWarnings); what they silenced stays unshown.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (const QtMessageHandler previous = s_previousMessages; previous && ShownByRules(type, context))
        previous(type, context, text);
    if (LostOnMainThread())
        EndWithoutDisplay();
}

// An exit of Qt's that the end did not take: one while the end runs (its
// files were written first).
void AtExit()
{
    if (std::this_thread::get_id() != s_mainThread || !s_handler || !DisplayLost())
        return;
    EndNow();
}

}  // namespace

void OnDisplayLoss(void (*handler)())
{
    s_handler = handler;
    s_mainThread = std::this_thread::get_id();
}

void ArmDisplayLoss()
{
    static const bool armed = [] {
        WatchConnection();
        // The handler first: it never shows what the filter alone lets through.
        s_previousMessages = qInstallMessageHandler(OnMessage);
        HearUncategorisedWarnings();
        return std::atexit(AtExit) == 0;
    }();
    (void)armed;
}

}  // namespace quorix::qt
