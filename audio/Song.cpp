/*
 * Holds the state of one playlist entry: its blank values, its length text, the members of a group
 * head and the title of a stream. A head's length is the sum of its members' lengths and is
 * updated with its text whenever the member list changes. Group keys are built from the playlist's
 * formats, with fallbacks when a format gives nothing. Only the stream title is guarded by a lock.
 */
#include "audio/Song.h"

#include <algorithm>

#include "audio/AudioServices.h"
#include "audio/titles/TitleFormat.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

namespace {

constexpr const char* UNKNOWN_TAG = "<?>";
constexpr const char* UNKNOWN_VALUE = "N/A";
constexpr const char* UNKNOWN_LENGTH = "--:--";
constexpr BYTE KEPT_FLAGS = 0xC0;

}  // namespace

// The flags need a value before Reset, which only masks them.
CSong::CSong() : m_nFlags(0)
{
    Reset();
}

CSong::~CSong() = default;

// Leaves m_vecGroupMembers, m_nReadID, m_arIcyHeaders and the stream title as they are.
void CSong::Reset()
{
    m_nIndex = -1;
    m_nSongID = static_cast<DWORD>(-1);
    m_strLength = "00:00";
    m_strBitrate = UNKNOWN_VALUE;
    m_nError = 0;
    m_strIcyName = UNKNOWN_VALUE;
    m_strIcyGenre = UNKNOWN_VALUE;
    m_strIcyPub = UNKNOWN_VALUE;
    m_strIcyUrl = UNKNOWN_VALUE;
    m_strIcyIrc = UNKNOWN_VALUE;
    m_strIcyIcq = UNKNOWN_VALUE;
    m_strIcyAim = UNKNOWN_VALUE;
    m_pGroupHead = nullptr;
    m_strPath.Empty();
    m_strListTitle.Empty();
    m_strGroupedTitle.Empty();
    m_strSplashTitle.Empty();
    m_strGroupName.Empty();
    m_strGroupKey.Empty();
    m_nFlags &= KEPT_FLAGS;
    m_tModified = -1;
    m_nFormat = SONGFORMAT_NONE;
    m_nFileSize = -1;
    m_nLengthBytes = -1;
    m_fLength = -1.0f;
    m_nBitrate = 0;
    m_strTitle = UNKNOWN_TAG;
    m_strArtist = UNKNOWN_TAG;
    m_strAlbum = UNKNOWN_TAG;
    m_strYear = UNKNOWN_TAG;
    m_strTrack = UNKNOWN_TAG;
    m_strGenre = UNKNOWN_TAG;
    m_strDiscID.Empty();
}

// The stream title is not in the list: another thread may write it, so touching it would need its
// lock.
void CSong::FreeExtra()
{
    for (CString* text : {&m_strLength, &m_strBitrate, &m_strIcyName, &m_strIcyGenre, &m_strIcyPub, &m_strIcyUrl,
             &m_strIcyIrc, &m_strIcyIcq, &m_strIcyAim, &m_strPath, &m_strListTitle, &m_strGroupedTitle,
             &m_strSplashTitle, &m_strGroupName, &m_strGroupKey, &m_strTitle, &m_strArtist, &m_strAlbum,
             &m_strYear, &m_strTrack, &m_strGenre, &m_strDiscID})
        text->FreeExtra();
}

void CSong::SetGroupHead(const CString& title)
{
    m_nFlags |= SONGFLAG_LOADED | SONGFLAG_GROUPHEAD;
    m_nFormat = SONGFORMAT_GROUPHEAD;
    m_nSongID = 0;
    m_strPath = "[GroupHead]";
    m_strListTitle.Empty();
    m_strGroupedTitle = title;
    m_strSplashTitle.Empty();
    // Member lengths are added onto this, so it must not stay at the unknown mark: -1 plus a 200 s
    // member would give 199.
    m_fLength = 0.0f;
    m_strTitle = title;
}

float CSong::KnownLengthOrUnknown(float seconds)
{
    // Floats just below 2^31 lie 128 apart, so the bound is the last one an int can hold. NaN
    // fails both comparisons and becomes -1 too.
    return seconds >= 0.0f && seconds < 2147483520.0f ? seconds : -1.0f;
}

void CSong::SetLengthText()
{
    if (m_fLength < 0.0f) {
        m_strLength = UNKNOWN_LENGTH;
        return;
    }
    // The fraction is cut off, not rounded: 245.7 becomes 245, passed on as 4 and 5.
    const int seconds = static_cast<int>(m_fLength);
    m_strLength = FormatMinSec(seconds / 60, seconds % 60);
}

void CSong::UpdateGroupLength()
{
    m_strLength = FormatDuration(static_cast<int>(m_fLength), true);
}

// The member's length is read now, so it should be set beforehand; a later change is not seen
// until a removal sums again. Adding a member twice counts it twice.
void CSong::AddGroupMember(CSong* member)
{
    m_vecGroupMembers.push_back(member);
    member->m_pGroupHead = this;
    m_fLength += member->CountedLength();
    UpdateGroupLength();
}

void CSong::RemoveGroupMember(CSong* member)
{
    const auto it = std::find(m_vecGroupMembers.begin(), m_vecGroupMembers.end(), member);
    if (it == m_vecGroupMembers.end())
        return;
    m_vecGroupMembers.erase(it);
    // Summing anew stays right when a member's length has changed since it was added, and leaves
    // no rounding remainder as subtracting would.
    m_fLength = 0.0f;
    for (const CSong* remaining : m_vecGroupMembers)
        m_fLength += remaining->CountedLength();
    UpdateGroupLength();
}

void CSong::ClearGroupMembers()
{
    // An entry without members keeps its own length and text.
    if (m_vecGroupMembers.empty())
        return;
    m_vecGroupMembers.clear();
    m_fLength = 0.0f;
    UpdateGroupLength();
}

CSong* CSong::GetGroupMember(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_vecGroupMembers.size())
        return nullptr;
    return m_vecGroupMembers[static_cast<size_t>(index)];
}

int32_t CSong::GetGroupMemberCount() const
{
    return static_cast<int32_t>(m_vecGroupMembers.size());
}

bool CSong::HasNoGroupMembers() const
{
    return m_vecGroupMembers.empty();
}

// Tells only whether the format yields a title; the text is dropped.
bool CSong::FormatTitle(const CString& format) const
{
    CString scratch;
    return TitleFormat_Format(format, scratch);
}

void CSong::BuildGroupKeys()
{
    AudioServices& services = GetAudioServices();
    if (!TitleFormat_Format(services.Playlist_GetGroupHeadFormat(), m_strGroupName))
        m_strGroupName = "misc";
    if (!TitleFormat_Format(services.Playlist_GetSongTitleFormat(), m_strGroupedTitle))
        m_strGroupedTitle = GetFileTitle();
    // Joined last, since it needs both parts after their fallbacks, as in "misc | Name".
    m_strGroupKey = m_strGroupName + " | " + m_strGroupedTitle;
}

void CSong::ClearGroupKeys()
{
    m_strGroupName.Empty();
    m_strGroupKey.Empty();
}

CString CSong::GetFileTitle() const
{
    return GetFileTitleFromPath(m_strPath);
}

void CSong::SetStreamTitle(const CString& metadata)
{
    // A station's title is shown and saved in playlists: a CR or LF in it
    // would break the line it is written on.
    const CString printable = ReplaceControlCharacters(metadata);
    m_lockStreamTitle.Lock();
    m_strStreamTitle = printable;
    m_lockStreamTitle.Unlock();
}

CString CSong::GetStreamTitle() const
{
    m_lockStreamTitle.Lock();
    // Copied under the lock, so the caller never reads the shared string itself.
    CString metadata = m_strStreamTitle;
    m_lockStreamTitle.Unlock();
    return metadata;
}
