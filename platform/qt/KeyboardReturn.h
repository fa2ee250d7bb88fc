#pragma once
// A box or dialog of ours that has the keyboard as it closes gives it back
// itself, before it unmaps, to the window of ours that had it when it showed.
//
// Left to the window manager, the keyboard of a window that unmaps goes to
// the next window in the manager's own order that it still believes is
// there. A question and the file dialog under it close together (Yes to
// "replace?"): a manager slower than the player (openbox on a loaded
// machine) still believes in the dialog, or in the player's window, which it
// redirects to that dialog, its modal one; both fail, and the keyboard lands
// in another program (the terminal the player was started from). A window
// that no longer has the keyboard as it unmaps leaves the manager nothing
// to choose.

#include <cstdint>

class QWidget;

namespace quorix::qt {

// The window that has the keyboard, as the X server says now; 0 when none,
// or off X.
uint32_t KeyboardHolder();

// Gives the keyboard to the window that had it before the closing widget
// showed, when the widget has it still and that window is one of ours on
// the screen; otherwise leaves it where it is.
void HandKeyboardBack(const QWidget& closing, uint32_t before);

// A dialog class whose windows give the keyboard back as they hide.
template <class Dialog>
class KeyboardReturning : public Dialog {
public:
    using Dialog::Dialog;

    void setVisible(bool visible) override
    {
        if (visible && !this->isVisible())
            m_before = KeyboardHolder();
        else if (!visible && this->isVisible())
            HandKeyboardBack(*this, m_before);
        Dialog::setVisible(visible);
    }

private:
    uint32_t m_before = 0;
};

}  // namespace quorix::qt
