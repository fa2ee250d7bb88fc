// The ICY headers and metadata blocks of an Internet stream: the station
// fields and the display titles of a format-9 entry.

#include <cstdlib>
#include <cstring>

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "runtime/text/Conversions.h"
#include "runtime/text/StringUtils.h"
#include "runtime/log/DumpContext.h"

namespace {

// Turns the header lines and metadata of a stream entry into the texts shown for it. Both methods
// work only on a loaded entry of the stream format and leave other entries untouched. The header
// parse fills the station fields and the bitrate; the title update then puts m_strIcyName in
// brackets behind the current title, so it shows whatever the last header parse left there.
constexpr const char* UNKNOWN_VALUE = "N/A";
constexpr const char* STREAMTITLE_KEY = "StreamTitle='";

}  // namespace

void CSong::ParseICYHeaders()
{
    if (!(m_nFlags & SONGFLAG_LOADED) || m_nFormat != SONGFORMAT_STREAM)
        return;

    CString* const stationFields[] = {&m_strIcyName, &m_strIcyGenre, &m_strIcyPub, &m_strIcyUrl,
                                      &m_strIcyIrc, &m_strIcyIcq, &m_strIcyAim};
    // Resetting first keeps values of earlier headers from staying where the new ones lack a line.
    // The bitrate is not reset and keeps its former value.
    for (CString* field : stationFields)
        *field = UNKNOWN_VALUE;
    if (m_arIcyHeaders.GetSize() == 0)
        return;

    struct Prefix {
        const char* text;
        CString* field;  // null for the bitrate
    };
    const Prefix prefixes[] = {
        {"icy-name:", &m_strIcyName}, {"icy-genre:", &m_strIcyGenre}, {"icy-pub:", &m_strIcyPub},
        {"icy-br:", nullptr},         {"icy-url:", &m_strIcyUrl},     {"icy-irc:", &m_strIcyIrc},
        {"icy-icq:", &m_strIcyIcq},   {"icy-aim:", &m_strIcyAim},
    };
    for (INT_PTR line = 0; line < m_arIcyHeaders.GetSize(); ++line) {
        const CString header = m_arIcyHeaders.GetAt(line);
        for (const Prefix& prefix : prefixes) {
            const int length = static_cast<int>(std::strlen(prefix.text));
            // Left yields the whole line when it is shorter than the prefix, which then cannot
            // match. When a header is repeated, the later line wins.
            if (header.Left(length).CompareNoCase(prefix.text) != 0)
                continue;
            const CString value = header.Mid(length);
            if (prefix.field) {
                // The station's name joins the shown title: no control character of its own.
                *prefix.field = ReplaceControlCharacters(value);
            } else {
                // The bitrate keeps the low 16 bits of what the server sent.
                m_nBitrate = static_cast<int16_t>(static_cast<uint16_t>(std::atoi(value)));
                // The text is rebuilt from the number: "128 kbps" is shown as 128, and a value
                // without a leading number as 0.
                m_strBitrate = IntToString(m_nBitrate);
            }
            break;
        }
    }

    // A value still has the blank that followed its colon. Trimming before the empty test turns a
    // header such as "icy-name: " back into "N/A".
    for (CString* field : stationFields) {
        field->Trim(' ');
        if (field->IsEmpty())
            *field = UNKNOWN_VALUE;
    }
}

bool CSong::UpdateICY_Meta()
{
    if (!(m_nFlags & SONGFLAG_LOADED) || m_nFormat != SONGFORMAT_STREAM)
        return false;

    const CString metadata = GetStreamTitle();
    // Without metadata the entry falls back to its own title or path, and the answer is false even
    // if that changed the shown titles.
    if (metadata.IsEmpty()) {
        m_strListTitle = m_strTitle.IsEmpty() ? m_strPath : m_strTitle;
        m_strGroupedTitle = m_strListTitle;
        m_strSplashTitle = m_strListTitle;
        return false;
    }
    DumpContext::Log(GDumpContext, "UpdateICY_Meta - '%s'", metadata.GetString());

    const CString previous = m_strListTitle;
    const int key = metadata.Find(STREAMTITLE_KEY);
    if (key < 0)
        return false;
    // The title runs to the first ";" less the closing quote before it.
    const CString rest = metadata.Mid(key + static_cast<int>(std::strlen(STREAMTITLE_KEY)));
    const int end = rest.Find(';');
    // For "StreamTitle='Abc';" rest is "Abc';", end is 4 and Left(3) gives "Abc". No semicolon, or
    // one at the very start, gives an empty title.
    const CString streamTitle = end > 0 ? rest.Left(end - 1) : CString();

    m_strListTitle = streamTitle + " [" + m_strIcyName + "]";
    m_strGroupedTitle = m_strListTitle;
    m_strSplashTitle = m_strListTitle;

    AudioServices& services = GetAudioServices();
    services.SkinMgr_Infobox_UpdateGeneral(nullptr, true, 0);
    services.SkinMgr_Playlist_SetDirty();
    // The skin is refreshed for each title parsed; only this answer tells whether it differs.
    return m_strListTitle != previous;
}
