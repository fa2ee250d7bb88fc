#pragma once
// Global hot keys on X11: each registered key is grabbed on the root window
// (also with Num Lock and Caps Lock on), and its presses are handed to the
// window layer as hot keys. The media keys map to the XF86 key symbols.

#include "platform/win32/window/HotKey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <utility>

struct xcb_connection_t;

namespace quorix::qt {

class X11HotKeys : public QAbstractNativeEventFilter, public win::HotKeyGrabber {
public:
    // Null when the application does not run on X11.
    static X11HotKeys* Create();
    ~X11HotKeys() override;

    bool Grab(UINT vk, UINT modifiers) override;
    void Release(UINT vk, UINT modifiers) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11HotKeys(xcb_connection_t* connection, uint32_t root);
    // 0 when the key has no key code on this keyboard.
    uint8_t KeyCodeOf(UINT vk) const;

    xcb_connection_t* m_connection;
    uint32_t m_root;
    // (key code, X modifier mask) → (virtual key, our modifiers)
    std::map<std::pair<uint8_t, uint16_t>, std::pair<UINT, UINT>> m_grabs;
};

}  // namespace quorix::qt
