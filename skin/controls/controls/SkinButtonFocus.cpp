/*
 * Keeps one index into a row of buttons and lets the underline follow it. SetRow installs a row
 * and marks its first button, TakeKey turns a key message into a new index or a pressed id, and
 * Focus moves the mark. The index means something only while the row is not empty.
 */
#include "skin/controls/controls/SkinButtonFocus.h"

#include "platform/win32/Window.h"

void SkinButtonFocus::SetRow(std::vector<Entry> row)
{
    // The buttons of the old row are still used here, so they must live until the row is replaced.
    for (const Entry& entry : m_row)
        entry.button->SetUnderline(false);
    m_row = std::move(row);
    m_focused = 0;
    if (!m_row.empty())
        m_row.front().button->SetUnderline(true);
}

bool SkinButtonFocus::TakeKey(HWND window, const MSG& msg, int& pressed)
{
    pressed = -1;
    if (m_row.empty() || msg.message != WM_KEYDOWN || !window || (msg.hwnd != window && !::IsChild(window, msg.hwnd)))
        return false;
    const size_t n = m_row.size();
    switch (msg.wParam) {
    // Adding n - 1 keeps the unsigned index from going below zero: with n = 3, going back from 0
    // gives (0 + 2) % 3 = 2.
    case VK_TAB: Focus(::GetKeyState(VK_SHIFT) < 0 ? (m_focused + n - 1) % n : (m_focused + 1) % n); return true;
    case VK_LEFT:
        if (m_focused > 0)
            Focus(m_focused - 1);
        return true;
    case VK_RIGHT:
        if (m_focused + 1 < n)
            Focus(m_focused + 1);
        return true;
    case VK_RETURN:
    case VK_SPACE: pressed = m_row[m_focused].id; return true;
    default: return false;
    }
}

void SkinButtonFocus::Focus(size_t index)
{
    if (index == m_focused)
        return;
    m_row[m_focused].button->SetUnderline(false);
    m_focused = index;
    m_row[m_focused].button->SetUnderline(true);
}
