// Title formats come from the settings, the grouping formatters and the
// editors: any text must format without a crash, a hang or a stray read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/Song.h"
#include "audio/titles/Format2Layer.h"
#include "audio/titles/TitleFormat.h"

namespace {

CSong& TaggedSong()
{
    static CSong song;
    song.m_nFlags |= SONGFLAG_LOADED;
    song.m_nFormat = SONGFORMAT_FLAC;
    song.m_strPath = "/music/Band/(Live) Album/01 $upper(x);%title.flac";
    song.m_strTitle = "Ti;tle (%artist)";
    song.m_strArtist = "Art,ist";
    song.m_strTrack = "/12";
    return song;
}

CSong& BareSong()
{
    static CSong song;
    song.m_nFlags |= SONGFLAG_LOADED;
    song.m_nFormat = SONGFORMAT_STREAM;
    song.m_strPath = "http://radio.example.org:8000/";
    return song;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const CString format(std::string(reinterpret_cast<const char*>(data), size));
    CString out;
    TitleFormat_CheckSyntax(format, &out);
    TitleFormat_Tokenize(format);
    TaggedSong().TitleFormat_Format(format, out);
    BareSong().TitleFormat_Format(format, out);
    // Keep memory flat over a long run; the verdict cache is small by comparison.
    Format2Layer_FreeCache();
    return 0;
}
