// The three display titles of a song: the playlist line, the line under its
// group head and the on-screen display, rebuilt from the title formats.

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "config/PublishedSettings.h"
#include "runtime/text/Conversions.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/text/StringUtils.h"

namespace {

constexpr const char* LISTING_FORMAT_KEY = "quorix_cfg/playlist/title_format:listing";
constexpr const char* SPLASH_FORMAT_KEY = "quorix_cfg/alpha_splash:format";

}  // namespace

// The formatted title, or the file title when the song has none of the values
// the format names.
CString CSong::FormatWithFallback(const CString& format) const
{
    CString title;
    if (!TitleFormat_Format(format, title))
        title = GetFileTitle();
    return title;
}

CString CSong::GetCDTitle() const
{
    int32_t drive = 0;
    int32_t track = 0;
    if (!GetCDTrackInfo(drive, track))
        return GetFileTitle();
    return "CDA[" + IntToString(drive + 1) + "] Track " + FormatTwoDigits(track + 1);
}

void CSong::SetAllTitles(const CString& title)
{
    m_strListTitle = title;
    m_strGroupedTitle = title;
    m_strSplashTitle = title;
}

void CSong::RebuildListTitle()
{
    BuildListTitles();
    GetAudioServices().Playlist_SetTitlesChanged();
}

void CSong::BuildListTitles()
{
    AudioServices& services = GetAudioServices();
    switch (m_nFormat) {
    case SONGFORMAT_GROUPHEAD:
        m_strListTitle = "[GroupHead]";
        m_strGroupedTitle = m_strTitle;
        m_strSplashTitle.Empty();
        break;
    case SONGFORMAT_MP3:
    case SONGFORMAT_OGG:
    case SONGFORMAT_FLAC: {
        // Rebuilt on the loading thread and the tasks too, beside an options dialog that saves.
        const PublishedSettings settings = PublishedSettings::Current();
        const CString listing = settings.GetText(LISTING_FORMAT_KEY);
        m_strListTitle = FormatWithFallback(listing);
        if (services.Playlist_IsGrouped() != 1) {
            m_strGroupedTitle.Empty();
        } else {
            // Songs that fall into no named group ("misc") keep the listing title.
            const bool named = FormatTitle(services.Playlist_GetGroupHeadFormat())
                && !(m_pGroupHead && m_pGroupHead->m_strGroupedTitle == "misc");
            m_strGroupedTitle = FormatWithFallback(named ? services.Playlist_GetSongTitleFormat() : listing);
        }
        m_strSplashTitle = FormatWithFallback(settings.GetText(SPLASH_FORMAT_KEY));
        break;
    }
    case SONGFORMAT_CDA:
        SetAllTitles(GetCDTitle());
        break;
    case SONGFORMAT_INTERNET:
        break;
    case SONGFORMAT_STREAM:
        UpdateICY_Meta();
        break;
    default:
        SetAllTitles(GetFileTitle());
        break;
    }
}

void CSong::RebuildSplashTitle()
{
    switch (m_nFormat) {
    case SONGFORMAT_GROUPHEAD:
        m_strSplashTitle.Empty();
        break;
    case SONGFORMAT_MP3:
    case SONGFORMAT_OGG:
    case SONGFORMAT_FLAC:
        m_strSplashTitle = FormatWithFallback(PublishedSettings::Current().GetText(SPLASH_FORMAT_KEY));
        break;
    case SONGFORMAT_CDA:
        SetAllTitles(GetCDTitle());
        break;
    case SONGFORMAT_INTERNET:
        break;
    case SONGFORMAT_STREAM:
        UpdateICY_Meta();
        break;
    default:
        SetAllTitles(GetFileTitle());
        break;
    }
    GetAudioServices().Playlist_SetTitlesChanged();
}
