#pragma once
// The playlist's access lock for one command of the player, given back under
// the command's name, or the name followed by " -> ERROR" after a failure.
// The windows, which read the list, are shown a song the command started
// while the lock is held, as the loading thread may append meanwhile; the
// tray, the on-screen display and the plug-ins hear of it once the lock is
// given back: a plug-in that never answers then holds no lock.

#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"

class CPlayer::Access {
public:
    Access(CPlayer& player, const char* section)
        : m_player(player), m_section(section), m_id(GPlaylist->AcquireAccess(m_section, ACCESS_ID_NONE))
    {
    }
    ~Access()
    {
        const bool started = m_player.ShowStartedSong();
        GPlaylist->ReleaseAccess(m_failed ? m_section + " -> ERROR" : m_section, m_id);
        if (started)
            m_player.AnnounceStartedSong();
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    ULONGLONG Id() const { return m_id; }
    void Fail() { m_failed = true; }

private:
    CPlayer& m_player;
    const CString m_section;
    const ULONGLONG m_id;
    bool m_failed = false;
};
