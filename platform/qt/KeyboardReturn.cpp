#include "platform/qt/KeyboardReturn.h"

#include "platform/qt/QtConnection.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace quorix::qt {

uint32_t KeyboardHolder()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection)
        return XCB_NONE;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : XCB_NONE;
}

void HandKeyboardBack(const QWidget& closing, uint32_t before)
{
    const QWindow* closingWindow = closing.windowHandle();
    if (before == XCB_NONE || !closingWindow || !closingWindow->handle() || KeyboardHolder() != closingWindow->winId())
        return;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == closingWindow || !window->handle() || window->winId() != before || !window->isVisible())
            continue;
        // Asked on Qt's connection, ahead of the unmap Qt sends next. A window
        // the server no longer shows refuses; the manager chooses then, as before.
        xcb_connection_t* connection = QtConnection();
        std::free(xcb_request_check(
            connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, before, XCB_CURRENT_TIME)));
        return;
    }
}

}  // namespace quorix::qt
