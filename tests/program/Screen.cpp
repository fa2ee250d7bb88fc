/*
 * Reads an X display and acts on it as a user would. One XCB connection, opened by the constructor
 * and kept until the destructor, serves the queries: window tree, names, pixels, selections and
 * input shapes. Each query waits for its reply, so the answers are snapshots, and a window that
 * vanishes midway gives an empty reply, not a crash. Mouse and keyboard input takes another path,
 * through xdotool commands run against the same display name. The root window and the atoms read
 * on opening stay zero when the connection fails.
 */
#include "tests/program/Screen.h"

#include "tests/program/Desktop.h"

#include <xcb/shape.h>

#include <set>

namespace quorix::test {

namespace {

// XCB hands out replies from malloc, so they are freed with std::free and not with delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of a reply at once, so that every early return frees it. A null reply gives an
// empty pointer, which callers test before reading.
template <typename T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// Makes the text one shell word. Nothing is special inside single quotes but the quote itself, so
// each one closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

bool Screen::HoldKey(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const auto map = Take(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, static_cast<uint8_t>(setup->max_keycode - first + 1)),
        nullptr));
    if (!map)
        return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(map.get());
    for (int i = 0; i < count; ++i) {
        if (symbols[i] != keysym)
            continue;
        // The symbols lie in rows, one row of keysyms_per_keycode for each keycode from the first.
        // With first 8 and 7 symbols a row, index 15 is in row 2, which is keycode 10.
        const auto code = static_cast<xcb_keycode_t>(first + i / map->keysyms_per_keycode);
        // The checked request waits for the server's verdict, so a key already grabbed by another
        // client is told here. Only the first keycode that bears the symbol is tried.
        const auto error = Take(xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_ANY, code, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    return false;
}

size_t Pixels::Colours() const { return std::set<uint32_t>(rgb.begin(), rgb.end()).size(); }

size_t Pixels::Differences(const Pixels& other) const
{
    // Pictures of different sizes have no matching pixels to compare: the answer is this picture's
    // own pixel count.
    if (other.rgb.size() != rgb.size())
        return rgb.size();
    size_t count = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        count += rgb[i] != other.rgb[i];
    return count;
}

void PrintTo(const Pixels& pixels, std::ostream* out)
{
    *out << pixels.width << "x" << pixels.height << " pixels in " << pixels.Colours() << " colours";
}

Screen::Screen(const std::string& display) : m_display(display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect gives an object even when it fails, which the destructor still has to release.
    // Returning here leaves the root at 0, so Width and Height tell 0.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_width = screen->width_in_pixels;
    m_height = screen->height_in_pixels;
    m_utf8 = Atom("UTF8_STRING");
    m_netName = Atom("_NET_WM_NAME");
    m_netState = Atom("_NET_WM_STATE");
    m_skipTaskbar = Atom("_NET_WM_STATE_SKIP_TASKBAR");
}

Screen::~Screen()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

uint32_t Screen::Atom(const char* name)
{
    // The 0 asks the server to create the atom if no client has named it yet.
    auto reply = Take(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

std::string Screen::Name(uint32_t window)
{
    // The UTF-8 name goes first, the older WM_NAME second. A property that is missing or of
    // another type comes back with no value, which moves on to the next pair. The length of 1024
    // counts 32-bit units, so up to 4096 bytes are read.
    for (auto [property, type] : {std::pair{m_netName, m_utf8}, std::pair<uint32_t, uint32_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        auto reply = Take(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               static_cast<size_t>(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

bool Screen::SkipsTaskbar(uint32_t window)
{
    auto reply = Take(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_netState, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply)
        return false;
    const auto* states = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes and an atom takes four: 12 bytes hold three states.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        if (states[i] == m_skipTaskbar)
            return true;
    return false;
}

// Walks the tree depth first. The server lists children from bottom to top, so later entries lie
// above earlier siblings, and a window comes before the windows inside it.
void Screen::Collect(uint32_t window, std::vector<ScreenWindow>& found)
{
    auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = Take(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        auto geometry =
            Take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr));
        // Nothing below an unmapped window is viewable, so its whole branch can be skipped. An
        // empty reply means the window went away since the tree was read.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::string name = Name(children[i]);
        if (!name.empty()) {
            // A window manager may move the window into its frame between the
            // tree read and now: where it stands on the root is asked of the server.
            auto origin = Take(xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, children[i], m_root, 0, 0), nullptr));
            if (origin)
                found.push_back({children[i], name, origin->dst_x, origin->dst_y, geometry->width, geometry->height,
                                 !attributes->override_redirect && !SkipsTaskbar(children[i])});
        }
        // Nameless windows are walked too, as a frame without a name may hold a named client.
        Collect(children[i], found);
    }
}

std::vector<ScreenWindow> Screen::Windows()
{
    std::vector<ScreenWindow> found;
    if (IsOpen())
        Collect(m_root, found);
    return found;
}

std::optional<ScreenWindow> Screen::Find(const std::string& prefix)
{
    // rfind from position 0 can match only at the start, so the rest of the name is not searched.
    for (const ScreenWindow& window : Windows())
        if (window.name.rfind(prefix, 0) == 0)
            return window;
    return std::nullopt;
}

Pixels Screen::Grab(int x, int y, int width, int height)
{
    Pixels pixels;
    if (!IsOpen() || width <= 0 || height <= 0)
        return pixels;
    // The root's image holds what is shown there, including windows that cover the one asked for.
    // An area reaching beyond the screen is refused by the server and gives an empty picture.
    auto image = Take(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr));
    // A 24-bit screen gives 32 bits a pixel, blue first.
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4)
        return pixels;
    const uint8_t* data = xcb_get_image_data(image.get());
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.resize(static_cast<size_t>(width) * height);
    // The bytes 30 20 10 in hex become 0x102030; the fourth byte of each pixel is left out.
    for (size_t i = 0; i < pixels.rgb.size(); ++i)
        pixels.rgb[i] = data[i * 4] | (data[i * 4 + 1] << 8) | (data[i * 4 + 2] << 16);
    return pixels;
}

bool Screen::SelectionOwned(const char* selection)
{
    auto reply = Take(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, Atom(selection)), nullptr));
    return reply && reply->owner != XCB_NONE;
}

uint32_t Screen::WindowAt(int x, int y)
{
    uint32_t window = m_root;
    while (IsOpen()) {
        // Each turn goes one level deeper. The point is always given relative to the root, so x
        // and y need no adjusting on the way down.
        auto found = Take(xcb_translate_coordinates_reply(
            m_connection,
            xcb_translate_coordinates(m_connection, m_root, window, static_cast<int16_t>(x), static_cast<int16_t>(y)),
            nullptr));
        if (!found || found->child == XCB_NONE)
            break;
        window = found->child;
    }
    return window;
}

uint32_t Screen::InputTaker(uint32_t window)
{
    while (IsOpen() && window != XCB_NONE && window != m_root) {
        auto shape = Take(xcb_shape_get_rectangles_reply(
            m_connection, xcb_shape_get_rectangles(m_connection, window, XCB_SHAPE_SK_INPUT), nullptr));
        // The tree is read for the parent, where the climb goes on when this window's input shape
        // has no rectangles. The root itself is not examined.
        auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!shape || !tree || xcb_shape_get_rectangles_rectangles_length(shape.get()) > 0)
            return window;
        window = tree->parent;
    }
    return 0;
}

void Screen::Close(uint32_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_CLOSE_WINDOW");
    // No time stamp; the request comes from a pager or task bar.
    message.data.data32[1] = 2;
    // Window managers listen on the root with these event masks, so the message goes there and
    // names its target in the window field.
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited that would push the request out, so it is flushed, or it could stay in
    // the buffer.
    xcb_flush(m_connection);
}

std::string Screen::Run(const std::string& command) const
{
    // The DISPLAY setting holds for one simple command: a second one joined on with a semicolon
    // would run without it.
    return Output("DISPLAY=" + m_display + " " + command + " 2>/dev/null");
}

void Screen::Click(int x, int y, int button)
{
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " +
        std::to_string(button));
}

// The sign picks the button and the size the number of clicks: -3 gives three clicks of button 5,
// 100 ms apart.
void Screen::Wheel(int x, int y, int notches)
{
    // The server tells the wheel as buttons 4 (up) and 5 (down).
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
        std::to_string(std::abs(notches)) + " --delay 100 " + (notches > 0 ? "4" : "5"));
}

void Screen::DoubleClick(int x, int y)
{
    // Both clicks come from one xdotool run, so that starting a process does not stretch the 80 ms
    // between them.
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1");
}

void Screen::Drag(int fromX, int fromY, int toX, int toY)
{
    // In steps, as a hand moves, with a moment before the release.
    std::string command = "xdotool mousemove --sync " + std::to_string(fromX) + " " + std::to_string(fromY) +
                          " mousedown 1 sleep 0.2";
    // Multiplying before dividing makes the fifth step land exactly on the target: a distance of 7
    // is covered at 1, 2, 4, 5 and 7.
    for (int step = 1; step <= 5; ++step)
        command += " mousemove --sync " + std::to_string(fromX + (toX - fromX) * step / 5) + " " +
                   std::to_string(fromY + (toY - fromY) * step / 5) + " sleep 0.1";
    Run(command + " sleep 0.3 mouseup 1");
}

// The keys stay unquoted, so the shell splits "Right Right" into two key presses.
void Screen::Key(const std::string& keys) { Run("xdotool key --delay 60 " + keys); }

void Screen::Chord(const std::string& modifier, const std::string& key)
{
    Run("xdotool keydown " + modifier + " sleep 0.4 key " + key + " sleep 0.4 keyup " + modifier);
}

// Quoted, so that spaces and shell characters in the text reach xdotool as one argument,
// unchanged.
void Screen::Type(const std::string& text) { Run("xdotool type --delay 60 " + Quoted(text)); }

}  // namespace quorix::test
