#pragma once
// Qt's own connection to the X server: requests sent on it keep their order
// with the ones Qt sends for its windows.

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace quorix::qt {

// Null before the application is made, and on another platform than X.
inline xcb_connection_t* QtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace quorix::qt
