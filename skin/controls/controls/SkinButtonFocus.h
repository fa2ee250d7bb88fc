#pragma once
// The keyboard focus among a row of skinned buttons, which take no focus
// themselves: their window keeps the keyboard, and the focused button shows
// it by its underlined caption. Tab and Shift+Tab go round the row, Left and
// Right move along it and stop at its ends, Enter and Space press the
// focused button.

#include "skin/controls/controls/SkinButton.h"

#include <vector>

class SkinButtonFocus {
public:
    struct Entry {
        CSkinButton* button;
        int id;  // what pressing the button answers
    };

    // The row, its first button focused; an empty row shows no mark and takes no keys.
    void SetRow(std::vector<Entry> row);
    // The id of the focused button; -1 without a row.
    int GetFocusedId() const { return m_row.empty() ? -1 : m_row[m_focused].id; }
    // A key pressed in the window or one of its children: true when the row
    // took it; pressed is then the id of the button pressed, or -1.
    bool TakeKey(HWND window, const MSG& msg, int& pressed);

private:
    void Focus(size_t index);

    std::vector<Entry> m_row;
    size_t m_focused = 0;
};
