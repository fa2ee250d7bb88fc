/*
 * Builds songs and group heads on the heap and exposes them as plain pointers in the order added,
 * which stay valid only as long as the TestSongs object.
 */
#pragma once
// Playlist entries built in memory for the playlist-file tests.

#include "audio/Song.h"

#include <memory>
#include <vector>

namespace quorix::test {

class TestSongs {
public:
    CSong* Add(const char* path, const char* listTitle, float seconds)
    {
        auto song = std::make_unique<CSong>();
        song->m_strPath = path;
        song->m_strListTitle = listTitle;
        song->m_fLength = seconds;
        song->m_nFlags = SONGFLAG_LOADED;
        m_songs.push_back(std::move(song));
        entries.push_back(m_songs.back().get());
        return entries.back();
    }
    CSong* AddGroupHead(const char* title)
    {
        auto head = std::make_unique<CSong>();
        head->SetGroupHead(title);
        m_songs.push_back(std::move(head));
        entries.push_back(m_songs.back().get());
        return entries.back();
    }

    std::vector<CSong*> entries;

private:
    // Owns the entries; growing this vector moves the owners, not the songs, so pointers already
    // returned remain valid.
    std::vector<std::unique_ptr<CSong>> m_songs;
};

}  // namespace quorix::test
