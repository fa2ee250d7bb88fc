// The names of a song's format code, source class and error code, and the
// drive and track of an audio-CD entry.

#include <cstdlib>
#include <iterator>

#include "audio/Song.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

namespace {

// What a format code implies: its display name and where the audio comes from, kept in one row so
// that the two stay in step.
struct FormatInfo {
    const char* name;
    int32_t sourceClass;
};

// Serves codes outside the table, so that InfoOf can return a reference in every case.
constexpr FormatInfo UNKNOWN_FORMAT = {"[Unknown Audioformat]", SONGSOURCE_NONE};

// By format code 1 to 11.
constexpr FormatInfo FORMATS[] = {
    {"MPEG 1.0 Layer III", SONGSOURCE_LOCAL},
    {"MPEG 1.0 Layer II", SONGSOURCE_LOCAL},
    {"MPEG 1.0 Layer I", SONGSOURCE_LOCAL},
    {"OGG-Vorbis", SONGSOURCE_LOCAL},
    {"Pulse Code Modulation (PCM)", SONGSOURCE_LOCAL},
    {"Pulse Code Modulation (PCM)", SONGSOURCE_CD},
    {"Windows Media Audio", SONGSOURCE_LOCAL},
    {"[Unknown Audioformat]", SONGSOURCE_INTERNET},
    {"MPEG 1.0 Layer III", SONGSOURCE_INTERNET},
    {"Free Lossless Audio Compression", SONGSOURCE_LOCAL},
    {"MOD", SONGSOURCE_LOCAL},
};

const FormatInfo& InfoOf(signed char format)
{
    // The range check guards the index below. Rows must stay in code order: code 1 reads row 0 and
    // code 11 reads row 10.
    if (format < SONGFORMAT_MP3 || format > SONGFORMAT_MODULE)
        return UNKNOWN_FORMAT;
    return FORMATS[format - SONGFORMAT_MP3];
}

// By error code 0 to 16.
constexpr const char* ERROR_NAMES[] = {
    "NoError", "FileMissing", "Unsupported", "CDA.InvalidDevice", "CDA.DiskMissing", "CDA.WrongDisk",
    "CDA.TrackMissing", "CDA.NoAudioTrack", "WMA.Protected", "WMA.WMFMissing", "WMA.AccessDenied",
    "WMA.CodecMissing", "URL.NoStream", "URL.NoConnection", "URL.Stalled", "URL.Timeout", "URL.InvalidURL",
};

}  // namespace

CString CSong::GetFormatName() const
{
    return InfoOf(m_nFormat).name;
}

int32_t CSong::GetSourceClass() const
{
    return InfoOf(m_nFormat).sourceClass;
}

CString CSong::GetSourceName() const
{
    switch (GetSourceClass()) {
    case SONGSOURCE_LOCAL: return "Local File";
    case SONGSOURCE_CD: return "Audio CD";
    case SONGSOURCE_INTERNET: return "Internet";
    default: return "[Unknown Source]";
    }
}

CString CSong::GetErrorText() const
{
    // The code indexes ERROR_NAMES directly, so a new code needs its name at the matching
    // position. Negative codes and those from 17 on become "UnknownError".
    const bool named = m_nError >= 0 && m_nError < static_cast<int32_t>(std::size(ERROR_NAMES));
    const CString name = named ? ERROR_NAMES[m_nError] : "UnknownError";
    CString text;
    text.Format("[%s] ", GetRuntimeServices().GetLanguageText("QuorixLang.Playlist.Error|" + name));
    return text;
}

bool CSong::GetCDTrackInfo(int32_t& drive, int32_t& track) const
{
    // Seven characters are the least that can hold the four skipped below plus a drive digit, a
    // colon and a track digit.
    if (!(m_nFlags & SONGFLAG_LOADED) || m_nFormat != SONGFORMAT_CDA || m_strPath.GetLength() < 7)
        return false;
    CStringArray parts;
    if (!SplitString(parts, m_strPath.Mid(4), ":", true) || parts.GetSize() < 2)
        return false;
    // Both numbers count from 0: "0:3" after the skipped characters gives drive 0 and track 3,
    // which GetCDTitle shows as 1 and 4. The outputs are written only on success.
    drive = std::atoi(parts.GetAt(0));
    track = std::atoi(parts.GetAt(1));
    return true;
}
