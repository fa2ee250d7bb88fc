#pragma once
// What a person sees on a display and how they reach it: the viewable
// top-level windows with their names and places (the X window tree), the
// pixels of the screen, and input by XTest (through xdotool), which the
// server delivers as a real keyboard and mouse would.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorix::test {

struct ScreenWindow {
    uint32_t id = 0;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // on the root
    bool inTaskbar = false;                   // not marked to skip task bars

    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A part of the screen as 0xRRGGBB pixels, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;

    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Pixels&) const = default;
    // The number of different colours; a plain area has one.
    size_t Colours() const;
    // How many pixels differ from the other picture of the same size.
    size_t Differences(const Pixels& other) const;
};

// How a failed comparison names a picture.
void PrintTo(const Pixels& pixels, std::ostream* out);

class Screen {
public:
    explicit Screen(const std::string& display);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool IsOpen() const { return m_connection && !xcb_connection_has_error(m_connection); }
    int Width() const { return m_root ? m_width : 0; }
    int Height() const { return m_root ? m_height : 0; }

    // The viewable windows that carry a name, topmost last, at any depth
    // below the root (a window manager's frames hold the clients).
    std::vector<ScreenWindow> Windows();
    // The first viewable window whose name begins with the text.
    std::optional<ScreenWindow> Find(const std::string& prefix);
    Pixels Grab(int x, int y, int width, int height);
    Pixels Grab(const ScreenWindow& window) { return Grab(window.x, window.y, window.width, window.height); }
    bool SelectionOwned(const char* selection);
    // The window that a click at the point reaches: the deepest window
    // there whose input shape holds the point, as the server picks it.
    uint32_t WindowAt(int x, int y);
    // The first of the window and the windows holding it below the root (a
    // window manager's frame) whose input shape is not empty, so that clicks
    // stop there instead of falling through; 0 when none takes input.
    uint32_t InputTaker(uint32_t window);
    // Grabs the key of the key symbol on the root window with any modifiers,
    // as a desktop's key daemon holds its keys, until the screen closes.
    // False when the keyboard has no such key or another client holds it.
    bool HoldKey(uint32_t keysym);
    // Asks the window manager to close the window, as a task bar's Close does.
    void Close(uint32_t window);

    // XTest input through xdotool, on this display.
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    void Drag(int fromX, int fromY, int toX, int toY);
    // Wheel notches at the point: away from the user (up) when positive, toward (down) when negative.
    void Wheel(int x, int y, int notches);
    void Key(const std::string& keys);   // "y", "ctrl+o", "Right Right"
    // The key pressed while the modifier is held a good while, as a person
    // presses a shortcut: a player busy for a moment still reads them together.
    void Chord(const std::string& modifier, const std::string& key);  // "ctrl", "o"
    void Type(const std::string& text);  // characters as typed
    std::string Run(const std::string& command) const;

private:
    void Collect(uint32_t window, std::vector<ScreenWindow>& found);
    std::string Name(uint32_t window);
    bool SkipsTaskbar(uint32_t window);
    uint32_t Atom(const char* name);

    std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    int m_width = 0, m_height = 0;
    uint32_t m_utf8 = 0, m_netName = 0, m_netState = 0, m_skipTaskbar = 0;
};

}  // namespace quorix::test
