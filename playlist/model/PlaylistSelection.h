#pragma once
// The selected rows of the playlist: sorted for range questions, and in the
// order they were selected for the most recent and the oldest pick, with the
// anchor that tells how the selection was last extended (the set stores it
// and does not interpret it).
//
// Any thread: every operation takes the set's own lock, since the main
// thread's mouse and keys change the set while the playlist's threads clear
// it (an arrange) or move its rows (a removal) under the playlist's lock,
// which the main thread does not wait for. A caller that asks several
// questions in a row may see a change between them.

#include <list>
#include <vector>

#include "runtime/locks/CriticalSectionLock.h"

class CPlaylistSelection : public CCriticalSectionLock {
public:
    CPlaylistSelection();
    CPlaylistSelection(const CPlaylistSelection& other);
    CPlaylistSelection& operator=(const CPlaylistSelection& other);
    ~CPlaylistSelection() override = default;

    void CopyFrom(const CPlaylistSelection& other);

    // Selecting: true when the index was not selected before (a repeated
    // selection only makes it the most recent). Deselecting: true when it was
    // selected; the anchor then stays as it was.
    bool SetSelected(int32_t index, int32_t anchor, bool select);
    bool IsSelected(int32_t index) const;
    int32_t GetCount() const;
    int32_t GetFirst() const;
    int32_t GetLast() const;
    int32_t GetAt(int32_t i) const;
    int32_t GetFirstInOrder() const;
    int32_t GetLastInOrder() const;
    int32_t GetAnchor() const;
    // The selected indices in the order they were selected.
    std::list<int32_t> GetOrder() const;
    bool HasGaps() const;
    void Clear();
    void SetSingle(int32_t index);
    // Follows the removal of a row: drops it, and moves every later row up by one.
    void RemoveRow(int32_t index);
    // The same for many rows at once: dropped[row] marks each removed row.
    void RemoveRows(const std::vector<bool>& dropped);

private:
    std::vector<int32_t> m_indices;
    std::list<int32_t> m_order;
    int32_t m_anchor = 0;
};
