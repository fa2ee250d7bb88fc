#pragma once
// Fakes of what the song object asks of other subsystems, installed for the
// lifetime of one object: the playlist's grouping and formats, the redraw
// requests, and the built-in English language texts; the two title-format
// settings are registered with their defaults.

#include <map>
#include <string>

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "tests/runtime/FakeRuntimeServices.h"

namespace quorix::test {

class FakeAudioServices final : public AudioServices, public FakeRuntimeServices {
public:
    FakeAudioServices()
    {
        SetAudioServices(this);
        // The shell registers both with this default at start-up.
        SetSetting(LISTING_FORMAT, "%artist - %title");
        SetSetting(SPLASH_FORMAT, "%artist - %title");
    }
    ~FakeAudioServices() override { SetAudioServices(nullptr); }

    static constexpr const char* LISTING_FORMAT = "quorix_cfg/playlist/title_format:listing";
    static constexpr const char* SPLASH_FORMAT = "quorix_cfg/alpha_splash:format";
    static void SetSetting(const char* path, const char* text)
    {
        g_ConfigSettings.GetOrAddValue(path, ConfigKind_String, 1, 0).SetFirstString(text);
        PublishedSettings::Publish();
    }

    int32_t Playlist_IsGrouped() override { return grouped; }
    CString Playlist_GetGroupHeadFormat() override { return groupHeadFormat; }
    CString Playlist_GetSongTitleFormat() override { return songTitleFormat; }
    void Playlist_SetTitlesChanged() override { ++titlesChanged; }
    void SkinMgr_Infobox_UpdateGeneral(HWND window, bool keepKind, int32_t flag) override
    {
        ++infoboxUpdates;
        infoboxArgsAsExpected = infoboxArgsAsExpected && window == nullptr && keepKind && flag == 0;
    }
    void SkinMgr_Playlist_SetDirty() override { ++playlistDirty; }
    DWORD LoadingMgr_GetNextSongID() override { return nextSongID++; }
    int32_t Player_GetRepeatSongID() override { return repeatSongID; }
    int32_t Player_GetPlayAsNextSongID() override { return playAsNextSongID; }

    // The built-in English texts of the keys used here; "" for any other.
    CString GetLanguageText(const CString& key) override
    {
        const auto it = language.find(key.str());
        return it == language.end() ? CString() : CString(it->second);
    }

    int32_t grouped = 0;
    CString groupHeadFormat = DEFAULT_GROUPHEAD_FORMAT;
    CString songTitleFormat = DEFAULT_SONGTITLE_FORMAT;
    std::map<std::string, std::string> language = {
        {"QuorixLang.Metadata.General.Value|Unknown", "unknown"},
        {"QuorixLang.Metadata.General.Value|None", "none"},
        {"QuorixLang.Playlist.Error|NoError", "No error"},
        {"QuorixLang.Playlist.Error|FileMissing", "File missing"},
        {"QuorixLang.Playlist.Error|URL.Stalled", "URL: Stalled"},
        {"QuorixLang.Playlist.Error|URL.InvalidURL", "URL: Invalid URL"},
        {"QuorixLang.Playlist.Error|UnknownError", "Unknown error"},
        {"QuorixLang.Time.Unit|Second:Singular", "Second"},
        {"QuorixLang.Time.Unit|Second:Plural", "Seconds"},
        {"QuorixLang.Time.Unit|Minute:Singular", "Minute"},
        {"QuorixLang.Time.Unit|Minute:Plural", "Minutes"},
    };
    int titlesChanged = 0;
    int infoboxUpdates = 0;
    bool infoboxArgsAsExpected = true;
    int playlistDirty = 0;
    DWORD nextSongID = 1;
    int32_t repeatSongID = -1;
    int32_t playAsNextSongID = -1;
};

// A loaded entry of the given format code and path, with no tags.
inline void LoadSong(CSong& song, signed char format, const char* path)
{
    song.m_nFlags |= SONGFLAG_LOADED;
    song.m_nFormat = format;
    song.m_strPath = path;
}

struct SongTags {
    const char* title = "<?>";
    const char* artist = "<?>";
    const char* album = "<?>";
    const char* year = "<?>";
    const char* track = "<?>";
    const char* genre = "<?>";
};

inline void SetTags(CSong& song, const SongTags& tags)
{
    song.m_strTitle = tags.title;
    song.m_strArtist = tags.artist;
    song.m_strAlbum = tags.album;
    song.m_strYear = tags.year;
    song.m_strTrack = tags.track;
    song.m_strGenre = tags.genre;
}

}  // namespace quorix::test
