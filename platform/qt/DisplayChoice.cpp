#include "platform/qt/DisplayChoice.h"

#include "platform/win32/gdi/GdiApplication.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorix::qt {
namespace {

// The X display named, reached and let in (its authority) as Qt would be.
bool Opens(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

}  // namespace

void ChooseDisplay()
{
    std::string why;
    switch (gdi::DisplayAsked()) {
    case gdi::AskedDisplay::Other: return;
    case gdi::AskedDisplay::None: why = "DISPLAY is not set"; break;
    case gdi::AskedDisplay::X11: {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            why = "DISPLAY is not set";
        else if (!Opens(display))
            why = std::string("the display '") + display + "' cannot be opened";
        else
            return;
        break;
    }
    }
    gdi::SelectOffscreen();
    std::fprintf(stderr, "Quorix: no display found (%s); windows are not shown.\n", why.c_str());
}

}  // namespace quorix::qt
