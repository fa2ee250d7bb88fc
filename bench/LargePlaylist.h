/*
 * Fills a playlist with made-up songs by setting their fields directly and appending them, so a
 * benchmark gets a list of any length without reading or probing a file.
 */
#pragma once
// A large playlist for the benchmarks: songs as the loading thread leaves
// them, with tags and titles of a usual length.

#include <string>

#include "audio/Song.h"
#include "playlist/model/Playlist.h"

namespace quorix::bench {

// Songs differ only in their number, which goes into the id, path and titles; artist, album and
// group are the same for all. Ids run from 1 to count, so a second call on the same playlist
// repeats them.
inline void FillPlaylist(CPlaylist& playlist, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* song = new CSong;
        const std::string n = std::to_string(i);
        song->m_nSongID = static_cast<DWORD>(i + 1);
        song->m_strPath = ("/home/user/Music/Some Band/An Album/" + n + " - Song title " + n + ".mp3").c_str();
        song->m_strListTitle = ("Some Band - Song title " + n).c_str();
        song->m_strGroupedTitle = ("03 - Song title " + n).c_str();
        song->m_strSplashTitle = song->m_strListTitle;
        song->m_strGroupName = "Some Band - An Album";
        song->m_strGroupKey = "Some Band - An Album | 03 - Song title";
        song->m_nFlags = SONGFLAG_LOADED;
        song->m_tModified = -1;
        song->m_nFormat = SONGFORMAT_MP3;
        song->m_fLength = 241.0f;
        song->m_nBitrate = 192;
        song->m_strTitle = ("Song title " + n).c_str();
        song->m_strArtist = "Some Band";
        song->m_strAlbum = "An Album";
        song->m_strYear = "2004";
        song->m_strTrack = "03";
        song->m_strGenre = "Rock";
        // The raw pointer is handed to the playlist; nothing here deletes the song afterwards.
        playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
    }
}

}  // namespace quorix::bench
