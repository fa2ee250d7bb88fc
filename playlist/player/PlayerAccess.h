#pragma once
// The playlist's access lock for one command of the player, given back under
// the command's name, or the name followed by " -> ERROR" after a failure.
// Once it is given back, the windows and plug-ins hear of a song the command
// started: a plug-in that never answers then holds no lock.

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
        GPlaylist->ReleaseAccess(m_failed ? m_section + " -> ERROR" : m_section, m_id);
        m_player.ShowStartedSong();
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
