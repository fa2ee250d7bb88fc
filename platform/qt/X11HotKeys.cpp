/*
 * Grabs keys on the root window and turns their presses into hot key deliveries. A virtual key
 * becomes a key symbol and then a key code of the current keyboard; our modifiers become an X
 * mask. Since X matches modifiers exactly, each hot key takes four grabs, one for each state of
 * the two locks, and the map of grabs holds all four. The event filter finds a press in that map
 * and passes on the virtual key and modifiers as they were registered.
 */
#include "platform/qt/X11HotKeys.h"

#include "platform/win32/window/WindowTypes.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quorix::qt {

namespace {

// Num Lock (Mod2) and Caps Lock must not keep a key from its grab.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

// Keys outside this list give 0, which makes their grab fail.
uint32_t KeySymOf(UINT vk)
{
    switch (vk) {
    case VK_MEDIA_PLAY_PAUSE: return 0x1008FF14;  // XF86AudioPlay
    case VK_MEDIA_STOP: return 0x1008FF15;        // XF86AudioStop
    case VK_MEDIA_PREV_TRACK: return 0x1008FF16;  // XF86AudioPrev
    case VK_MEDIA_NEXT_TRACK: return 0x1008FF17;  // XF86AudioNext
    case 0xAB: return 0x1008FF30;                 // XF86Favorites, VK_BROWSER_FAVORITES
    default: return 0;
    }
}

// Alt is taken as Mod1 and the Windows key as Mod4, the usual X assignment. Control with Alt gives
// 0x04 | 0x08 = 0x0C.
uint16_t MaskOf(UINT modifiers)
{
    uint16_t mask = 0;
    if (modifiers & MOD_SHIFT)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_CONTROL)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_ALT)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_WIN)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

}  // namespace

X11HotKeys* X11HotKeys::Create()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    // The caller owns the object, whose constructor has already put it among the application's
    // event filters.
    return new X11HotKeys(connection, screen->root);
}

X11HotKeys::X11HotKeys(xcb_connection_t* connection, uint32_t root) : m_connection(connection), m_root(root)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection belongs to Qt, so the server would not drop these grabs merely because this
    // object goes.
    for (const auto& [grab, key] : m_grabs)
        xcb_ungrab_key(m_connection, grab.first, m_root, grab.second);
    xcb_flush(m_connection);
}

uint8_t X11HotKeys::KeyCodeOf(UINT vk) const
{
    const uint32_t keysym = KeySymOf(vk);
    if (!keysym)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeReply> mapping(
        xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // The table holds a fixed number of symbols for each key code, one code after another. With 7
    // symbols each and a first code of 8, index 1150 belongs to code 8 + 1150 / 7 = 172. The first
    // match wins.
    for (int i = 0; i < length; ++i)
        if (keysyms[i] == keysym)
            return static_cast<uint8_t>(first + i / mapping->keysyms_per_keycode);
    return 0;
}

bool X11HotKeys::Grab(UINT vk, UINT modifiers)
{
    const uint8_t keycode = KeyCodeOf(vk);
    if (!keycode)
        return false;
    const uint16_t mask = MaskOf(modifiers);
    // All four asked at once, then their answers read: one round trip, not four.
    std::array<xcb_void_cookie_t, std::size(kLockMasks)> cookies{};
    for (size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, mask | kLockMasks[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::array<bool, std::size(kLockMasks)> taken{};
    bool held = false;
    for (size_t i = 0; i < cookies.size(); ++i) {
        // A null error means that the grab succeeded.
        const std::unique_ptr<xcb_generic_error_t, FreeReply> error(xcb_request_check(m_connection, cookies[i]));
        taken[i] = !error;
        held = held || error;
    }
    // It is all or nothing: with one of the four refused, the key would work or not depending on
    // the locks.
    if (held) {
        // Another program holds the key: give back what was taken and tell.
        for (size_t i = 0; i < taken.size(); ++i)
            if (taken[i])
                xcb_ungrab_key(m_connection, keycode, m_root, mask | kLockMasks[i]);
        xcb_flush(m_connection);
        std::fprintf(stderr, "Quorix: the key 0x%02X is held by another program\n", vk);
        return false;
    }
    // The entries match what a press will report. For Control the masks are 0x04, 0x14, 0x06 and
    // 0x16, all leading to the same registered pair, which has no lock bits.
    for (uint16_t lock : kLockMasks)
        m_grabs[{keycode, static_cast<uint16_t>(mask | lock)}] = {vk, modifiers};
    xcb_flush(m_connection);
    return true;
}

void X11HotKeys::Release(UINT vk, UINT modifiers)
{
    const uint8_t keycode = KeyCodeOf(vk);
    const uint16_t mask = MaskOf(modifiers);
    for (uint16_t lock : kLockMasks) {
        // Only combinations found in the map are ungrabbed, so releasing a key that was never
        // grabbed changes nothing.
        if (m_grabs.erase({keycode, static_cast<uint16_t>(mask | lock)}))
            xcb_ungrab_key(m_connection, keycode, m_root, mask | lock);
    }
    xcb_flush(m_connection);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // The low byte holds the eight modifiers; pointer buttons lie above it. Control and Num Lock
    // with the left button held arrive as 0x114 and are looked up as 0x14.
    const auto key = m_grabs.find({press->detail, static_cast<uint16_t>(press->state & 0xFF)});
    if (key == m_grabs.end())
        return false;
    win::DeliverHotKey(key->second.first, key->second.second);
    // Returning true ends the handling here, so Qt does not see the press as ordinary input.
    return true;
}

}  // namespace quorix::qt
