#pragma once
// A group of controls that move together when a More/Less block above them
// opens or closes: each control's rectangle as it stood when it was added, and
// one call that puts all of them back there, shifted by an offset. Offsets are
// not cumulative: every move starts again from the recorded rectangles.

#include "skin/controls/controls/SkinCtrl.h"

#include <vector>

class CControlLayoutList {
public:
    // The control is not owned; it must outlive the list.
    void Add(CSkinCtrl* control);
    void MoveAll(int dx, int dy);
    size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry {
        CSkinCtrl* control;
        RECT rect;
    };
    std::vector<Entry> m_entries;
};
