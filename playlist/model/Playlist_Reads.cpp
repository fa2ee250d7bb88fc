// The reads of lists whose songs go into the playlist, as the autosave
// consults them.

#include "playlist/model/Playlist.h"

#include <algorithm>

uint32_t CPlaylist::BeginRead(uint64_t generation)
{
    std::lock_guard guard(m_readLock);
    // 0 stands for a song that came alone.
    if (++m_nLastRead == 0)
        ++m_nLastRead;
    m_openReads.emplace(m_nLastRead, generation);
    return m_nLastRead;
}

void CPlaylist::EndRead(uint32_t read)
{
    std::lock_guard guard(m_readLock);
    m_openReads.erase(read);
    std::erase(m_standingReads, read);
}

void CPlaylist::EndReadsBefore(uint64_t generation)
{
    std::lock_guard guard(m_readLock);
    std::erase_if(m_openReads, [generation](const auto& read) { return read.second < generation; });
    std::erase_if(m_standingReads, [this](uint32_t read) { return !m_openReads.contains(read); });
}

void CPlaylist::StandOnRead(uint32_t read, Stand how)
{
    std::lock_guard guard(m_readLock);
    if (how == Stand::Alone)
        m_standingReads.clear();
    if (m_openReads.contains(read) && std::ranges::find(m_standingReads, read) == m_standingReads.end())
        m_standingReads.push_back(read);
}

void CPlaylist::StandOnNothing()
{
    std::lock_guard guard(m_readLock);
    m_standingReads.clear();
}
