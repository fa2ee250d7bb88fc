/*
 * Keeps two marks, the queue generation that holds the playlist's saves and the one whose replace
 * still waits for its first song, and moves a replace from waiting to holding to released. Each
 * public method works under m_lock, and a call that names an outdated generation changes nothing.
 */
#include "playlist/loading/LoadHold.h"

#include "playlist/model/Playlist.h"

// Sets the mark and tells the playlist together, so the two cannot drift apart.
void LoadHold::Hold(std::optional<uint64_t> generation)
{
    m_held = generation;
    if (GPlaylist)
        GPlaylist->HoldSavesForLoad(generation.has_value());
}

bool LoadHold::Clear()
{
    // Declared before the guard: the dropped requests go after the lock.
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    dropped = m_queue.Clear();
    const bool waited = m_waitingReplace.has_value();
    m_waitingReplace.reset();
    Hold(std::nullopt);
    return waited;
}

void LoadHold::BeginReplace()
{
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    dropped = m_queue.Clear();
    m_waitingReplace = m_queue.Generation();
    Hold(std::nullopt);
}

bool LoadHold::TakeEffectOfReplace(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    if (m_waitingReplace != generation || m_queue.Generation() != generation)
        return false;
    m_waitingReplace.reset();
    Hold(generation);
    return true;
}

bool LoadHold::EndWaitingReplace(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    if (m_waitingReplace != generation)
        return false;
    m_waitingReplace.reset();
    return true;
}

bool LoadHold::Take(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    // Any hold refuses, even one of the same generation, so a caller that gets false does not own
    // it.
    if (m_held || m_queue.Generation() != generation)
        return false;
    Hold(generation);
    return true;
}

void LoadHold::End(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    // A late end does no harm: with 8 holding, End(7) leaves the hold.
    if (m_held == generation)
        Hold(std::nullopt);
}
