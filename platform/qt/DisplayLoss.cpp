#include "platform/qt/DisplayLoss.h"

#include "platform/win32/shell/TrayIcon.h"
#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/window/HotKey.h"
#include "platform/win32/window/WindowDisplay.h"

#include <QGuiApplication>
#include <QtGlobal>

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
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection());
}

bool LostOnMainThread()
{
    return std::this_thread::get_id() == s_mainThread && s_handler && !s_ending && DisplayLost();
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
    std::fflush(nullptr);
    std::_Exit(1);
}

// Qt says that the connection broke on the main thread just before it calls
// exit(), which has taken apart the main thread's own objects by the time
// the exit handlers run: the end runs here, while they still live.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (const QtMessageHandler previous = s_previousMessages)
        previous(type, context, text);
    if (LostOnMainThread())
        EndWithoutDisplay();
}

// An exit with no word before it: only the static destructors are kept from
// tearing objects away under the windows and threads that still live.
void AtExit()
{
    if (!LostOnMainThread())
        return;
    std::fflush(nullptr);
    std::_Exit(1);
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
        s_previousMessages = qInstallMessageHandler(OnMessage);
        return std::atexit(AtExit) == 0;
    }();
    (void)armed;
}

}  // namespace quorix::qt
