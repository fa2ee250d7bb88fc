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
    std::erase_if(m_standingReads, [read](const StandingRead& standing) { return standing.read == read; });
}

void CPlaylist::EndReadsBefore(uint64_t generation)
{
    std::lock_guard guard(m_readLock);
    std::erase_if(m_openReads, [generation](const auto& read) { return read.second < generation; });
    std::erase_if(m_standingReads,
                  [this](const StandingRead& standing) { return !m_openReads.contains(standing.read); });
}

void CPlaylist::EndReadsCutByTheEnd()
{
    std::lock_guard guard(m_readLock);
    // Only the saved list read back stands beside: it stays open, and standing.
    std::erase_if(m_standingReads, [](const StandingRead& standing) { return standing.how != Stand::Beside; });
    std::erase_if(m_openReads, [this](const auto& read) {
        return std::ranges::none_of(m_standingReads,
                                    [&read](const StandingRead& standing) { return standing.read == read.first; });
    });
}

void CPlaylist::StandOnRead(uint32_t read, Stand how)
{
    std::lock_guard guard(m_readLock);
    if (how == Stand::Alone)
        m_standingReads.clear();
    const bool standing = std::ranges::find(m_standingReads, read, &StandingRead::read) != m_standingReads.end();
    if (m_openReads.contains(read) && !standing)
        m_standingReads.push_back({read, how});
}

void CPlaylist::StandOnNothing()
{
    std::lock_guard guard(m_readLock);
    m_standingReads.clear();
}
