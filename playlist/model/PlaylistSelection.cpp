/*
 * Keeps the selected rows in two containers: m_indices, sorted and free of duplicates, answers
 * membership, count, ends and gaps, while m_order holds the same rows as they were picked. The
 * changing methods update both under the set's lock, so the two agree whenever the lock is free.
 * Row numbers are positions in the playlist, so a removal there has to be followed by RemoveRow or
 * RemoveRows, or the set would point at the wrong songs.
 */
#include "playlist/model/PlaylistSelection.h"

#include <algorithm>
#include <mutex>

CPlaylistSelection::CPlaylistSelection() : CCriticalSectionLock(true) {}

// The new set gets a lock of its own; the rows, their order and the anchor are what is copied.
CPlaylistSelection::CPlaylistSelection(const CPlaylistSelection& other) : CCriticalSectionLock(true)
{
    CopyFrom(other);
}

CPlaylistSelection& CPlaylistSelection::operator=(const CPlaylistSelection& other)
{
    CopyFrom(other);
    return *this;
}

void CPlaylistSelection::CopyFrom(const CPlaylistSelection& other)
{
    if (&other == this)
        return;
    // Taken from the other set under its lock, then stored under ours: never both at once.
    std::vector<int32_t> indices;
    std::list<int32_t> order;
    int32_t anchor = 0;
    {
        // If both locks were held at once, two threads copying two sets into each other could each
        // hold one and wait for the other.
        std::lock_guard guard(other);
        indices = other.m_indices;
        order = other.m_order;
        anchor = other.m_anchor;
    }
    std::lock_guard guard(*this);
    m_indices = std::move(indices);
    m_order = std::move(order);
    m_anchor = anchor;
}

bool CPlaylistSelection::SetSelected(int32_t index, int32_t anchor, bool select)
{
    std::lock_guard guard(*this);
    // One search gives the membership test, the place to insert that keeps the vector sorted, and
    // the element to erase.
    const auto sorted = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    const bool present = sorted != m_indices.end() && *sorted == index;
    if (present)
        m_order.remove(index);
    bool changed = false;
    if (select) {
        m_anchor = anchor;
        if (!present) {
            m_indices.insert(sorted, index);
            changed = true;
        }
        // A row already present was taken out of m_order above, so it moves to the end: picking 4
        // again in 4, 9, 2 gives 9, 2, 4 and returns false.
        m_order.push_back(index);
    } else if (present) {
        m_indices.erase(sorted);
        changed = true;
    }
    return changed;
}

bool CPlaylistSelection::IsSelected(int32_t index) const
{
    std::lock_guard guard(*this);
    return std::binary_search(m_indices.begin(), m_indices.end(), index);
}

int32_t CPlaylistSelection::GetCount() const
{
    std::lock_guard guard(*this);
    return static_cast<int32_t>(m_indices.size());
}

int32_t CPlaylistSelection::GetFirst() const
{
    std::lock_guard guard(*this);
    return m_indices.empty() ? -1 : m_indices.front();
}

int32_t CPlaylistSelection::GetLast() const
{
    std::lock_guard guard(*this);
    return m_indices.empty() ? -1 : m_indices.back();
}

// Counts in ascending row order, not in order of picking; -1 when i is out of range.
int32_t CPlaylistSelection::GetAt(int32_t i) const
{
    std::lock_guard guard(*this);
    return i < 0 || i >= static_cast<int32_t>(m_indices.size()) ? -1 : m_indices[static_cast<size_t>(i)];
}

int32_t CPlaylistSelection::GetFirstInOrder() const
{
    std::lock_guard guard(*this);
    return m_order.empty() ? -1 : m_order.front();
}

int32_t CPlaylistSelection::GetLastInOrder() const
{
    std::lock_guard guard(*this);
    return m_order.empty() ? -1 : m_order.back();
}

int32_t CPlaylistSelection::GetAnchor() const
{
    std::lock_guard guard(*this);
    return m_anchor;
}

// Returns a copy made under the lock, so the caller can walk it while the set changes.
std::list<int32_t> CPlaylistSelection::GetOrder() const
{
    std::lock_guard guard(*this);
    return m_order;
}

bool CPlaylistSelection::HasGaps() const
{
    std::lock_guard guard(*this);
    if (m_indices.empty() || m_indices.front() == -1)
        return false;
    // Sorted rows without duplicates are contiguous exactly when their span is the count less one:
    // 3, 4, 5 gives 2 and 2, but 3, 4, 6 gives 3 and 2, a gap.
    return m_indices.back() - m_indices.front() != static_cast<int32_t>(m_indices.size()) - 1;
}

void CPlaylistSelection::Clear()
{
    std::lock_guard guard(*this);
    m_indices.clear();
    m_order.clear();
    m_anchor = 0;
}

void CPlaylistSelection::SetSingle(int32_t index)
{
    // The lock is recursive: the clear and the pick are one change.
    std::lock_guard guard(*this);
    Clear();
    // A negative row leaves the set empty with anchor 0.
    if (index < 0)
        return;
    m_indices.push_back(index);
    m_order.push_back(index);
    m_anchor = 1;
}

void CPlaylistSelection::RemoveRow(int32_t index)
{
    std::lock_guard guard(*this);
    const auto sorted = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (sorted != m_indices.end() && *sorted == index) {
        m_indices.erase(sorted);
        m_order.remove(index);
    }
    // Needed also when the removed row was not selected: removing row 4 turns 2, 5, 9 into 2, 4,
    // 8.
    for (int32_t& row : m_indices)
        row -= row > index ? 1 : 0;
    for (int32_t& row : m_order)
        row -= row > index ? 1 : 0;
}

void CPlaylistSelection::RemoveRows(const std::vector<bool>& dropped)
{
    std::lock_guard guard(*this);
    // The rows each remaining row moves up by.
    std::vector<int32_t> before(dropped.size() + 1, 0);
    // With rows 1 and 3 of five dropped, before is 0, 0, 1, 1, 2, 2, so row 4 becomes row 2.
    for (size_t row = 0; row < dropped.size(); ++row)
        before[row + 1] = before[row] + (dropped[row] ? 1 : 0);
    const auto gone = [&dropped](int32_t row) {
        return row >= 0 && static_cast<size_t>(row) < dropped.size() && dropped[static_cast<size_t>(row)];
    };
    const auto moved = [&before](int32_t row) {
        // A row past the marks moves up by the total dropped; a negative one stays.
        return row < 0 ? row : row - before[std::min(static_cast<size_t>(row), before.size() - 1)];
    };
    // The dropped rows must go before the renumbering, since the marks use the old row numbers.
    m_indices.erase(std::remove_if(m_indices.begin(), m_indices.end(), gone), m_indices.end());
    m_order.remove_if(gone);
    for (int32_t& row : m_indices)
        row = moved(row);
    for (int32_t& row : m_order)
        row = moved(row);
}
