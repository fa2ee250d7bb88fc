#include "platform/qt/DisplayLoss.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace quorix::qt {

namespace {

void (*s_handler)() = nullptr;
std::thread::id s_mainThread;

// A save that waits forever on a lock held by a thread the end interrupted
// must not keep a dead session's process alive.
constexpr unsigned kLongestSaveSeconds = 10;

bool DisplayLost()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection());
}

void AtExit()
{
    if (!s_handler || std::this_thread::get_id() != s_mainThread || !DisplayLost())
        return;
    alarm(kLongestSaveSeconds);
    s_handler();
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
    static const bool armed = std::atexit(AtExit) == 0;
    (void)armed;
}

}  // namespace quorix::qt
