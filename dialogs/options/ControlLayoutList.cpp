/*
 * Remembers controls with their rectangles and places them relative to those: MoveAll(0, 20)
 * called twice leaves them 20 lower, not 40.
 */
#include "dialogs/options/ControlLayoutList.h"

void CControlLayoutList::Add(CSkinCtrl* control)
{
    // Null is skipped and not counted.
    if (control)
        m_entries.push_back(Entry{control, control->GetRect()});
}

void CControlLayoutList::MoveAll(int dx, int dy)
{
    for (const Entry& entry : m_entries)
        entry.control->SetWindowRect(entry.rect.left + dx, entry.rect.top + dy, entry.rect.right - entry.rect.left,
                                     entry.rect.bottom - entry.rect.top);
}
