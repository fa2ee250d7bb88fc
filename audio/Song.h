#pragma once
// One playlist entry: a song (local file, audio-CD track, Internet stream) or a
// group head. The playlist owns the objects; group members and the group head
// only point at entries of the same playlist.

#include <optional>
#include <vector>

class Mp3Tags;
class TagFile;

#include "audio/SongRecordVersion.h"
#include "platform/mfc/Afx.h"
#include "runtime/files/ArchiveStream.h"
#include "runtime/locks/CriticalSectionLock.h"

// Flag bits of CSong::m_nFlags. Bits 0x40 and 0x80 have no meaning and survive Reset.
inline constexpr BYTE SONGFLAG_LOADED = 0x01;
inline constexpr BYTE SONGFLAG_ACTIVE = 0x04;
inline constexpr BYTE SONGFLAG_GROUPHEAD = 0x08;
inline constexpr BYTE SONGFLAG_FAVORITE = 0x10;
inline constexpr BYTE SONGFLAG_SHUFFLED = 0x20;

// Format codes of CSong::m_nFormat.
inline constexpr signed char SONGFORMAT_NONE = -1;
inline constexpr signed char SONGFORMAT_GROUPHEAD = 0;
inline constexpr signed char SONGFORMAT_MP3 = 1;
inline constexpr signed char SONGFORMAT_MP2 = 2;
inline constexpr signed char SONGFORMAT_MP1 = 3;
inline constexpr signed char SONGFORMAT_OGG = 4;
inline constexpr signed char SONGFORMAT_WAV = 5;
inline constexpr signed char SONGFORMAT_CDA = 6;
inline constexpr signed char SONGFORMAT_WMA = 7;
inline constexpr signed char SONGFORMAT_INTERNET = 8;
inline constexpr signed char SONGFORMAT_STREAM = 9;
inline constexpr signed char SONGFORMAT_FLAC = 10;
inline constexpr signed char SONGFORMAT_MODULE = 11;

// Source classes of CSong::GetSourceClass.
inline constexpr int32_t SONGSOURCE_NONE = -1;
inline constexpr int32_t SONGSOURCE_LOCAL = 0;
inline constexpr int32_t SONGSOURCE_CD = 1;
inline constexpr int32_t SONGSOURCE_INTERNET = 2;

class CSong {
public:
    CSong();
    virtual ~CSong();

    CSong(const CSong&) = delete;
    CSong& operator=(const CSong&) = delete;

    void Reset();
    void FreeExtra();

    // Group heads.
    void SetGroupHead(const CString& title);
    void AddGroupMember(CSong* member);
    void RemoveGroupMember(CSong* member);
    void ClearGroupMembers();
    CSong* GetGroupMember(int32_t index) const;
    int32_t GetGroupMemberCount() const;
    bool HasNoGroupMembers() const;
    void BuildGroupKeys();
    void ClearGroupKeys();

    // Title formatting.
    bool TitleFormat_Format(const CString& format, CString& out) const;
    bool FormatTitle(const CString& format) const;
    void RebuildListTitle();
    void RebuildSplashTitle();

    // Internet stream metadata.
    void ParseICYHeaders();
    bool UpdateICY_Meta();
    // The last metadata block of the playing stream. The audio library's thread
    // writes it while the main and task threads read it, so it is reached only
    // through these two calls, which take the song's stream-title lock. Its
    // control characters are stored as spaces.
    void SetStreamTitle(const CString& metadata);
    CString GetStreamTitle() const;

    // What LoadStream read from a local file, kept to fill further entries of
    // the same file in one load while the file keeps its size and the time
    // it was last written (to the 100 ns).
    struct StreamFacts {
        int64_t fileSize = 0;
        uint64_t written = 0;
        int64_t lengthBytes = 0;
        float length = 0.0f;
        int16_t bitrate = 0;
        CString title, artist, album, year, track, genre;
    };

    // Loaders: true when the entry was filled; each refuses a loaded entry.
    // A stream whose file has the size and time of `known` (read before from
    // the same path) takes its facts over unread; one read from its file
    // sets them in `read` (either may be null).
    bool LoadStream(const CString& path, const StreamFacts* known = nullptr, std::optional<StreamFacts>* read = nullptr);
    bool LoadMusic(const CString& path);
    bool LoadCDTrack(LONG reference);
    bool LoadURL(const CString& url, const CString& title);
    bool LoadFails(const CString& path);
    void ReadTags(bool parseFileName);
    // The file's size and modification time; false when it cannot be queried
    // (it does not exist). `written` (may be null) receives the time to the 100 ns.
    bool GetFileInfo(uint64_t* written = nullptr);

    // A length not known (a damaged file's, a stream's without an end) is
    // held as -1.0: what a decoder or a record gives that is negative, not a
    // number or beyond what whole seconds in an int can hold becomes -1.0.
    static float KnownLengthOrUnknown(float seconds);
    // The length that counts toward sums: a length not known counts nothing.
    float CountedLength() const { return m_fLength > 0.0f ? m_fLength : 0.0f; }
    // m_strLength from m_fLength: minutes and seconds, "--:--" for a length not known.
    void SetLengthText();

    // Playlist-file records. A reader returns false for an entry that must
    // not be used; when the stream itself failed (end of data, damaged data)
    // streamError (may be null) receives the archive's message, and the
    // caller stops reading: the stream is no longer at a record's start.
    bool ReadFromArchive(CArchiveStream& ar, SongRecordVersion version, CString* streamError = nullptr);
    // The newest record form, 112.1.
    void WriteToArchive(CArchiveStream& ar) const;

    // The song information page: label and value texts in static-text mark-up.
    void BuildInfoText(CString& labels, CString& values);

    // Technical names.
    CString GetFormatName() const;
    CString GetSourceName() const;
    int32_t GetSourceClass() const;
    CString GetErrorText() const;
    bool GetCDTrackInfo(int32_t& drive, int32_t& track) const;

    int32_t m_nIndex;
    DWORD m_nSongID;
    // The read of a list (CPlaylist::BeginRead) that brought the song into
    // the playlist; 0 when it came alone.
    uint32_t m_nReadID = 0;
    CString m_strLength;
    CString m_strBitrate;
    int32_t m_nError;
    CString m_strIcyName;
    CString m_strIcyGenre;
    CString m_strIcyPub;
    CString m_strIcyUrl;
    CString m_strIcyIrc;
    CString m_strIcyIcq;
    CString m_strIcyAim;
    CSong* m_pGroupHead;
    CString m_strPath;
    CString m_strListTitle;
    CString m_strGroupedTitle;
    CString m_strSplashTitle;
    CString m_strGroupName;
    CString m_strGroupKey;
    BYTE m_nFlags;
    int32_t m_tModified;
    signed char m_nFormat;
    int64_t m_nFileSize;
    int64_t m_nLengthBytes;
    float m_fLength;
    int16_t m_nBitrate;
    CString m_strTitle;
    CString m_strArtist;
    CString m_strAlbum;
    CString m_strYear;
    CString m_strTrack;
    CString m_strGenre;
    CString m_strDiscID;
    CStringArray m_arIcyHeaders;

private:
    void UpdateGroupLength();
    CString GetFileTitle() const;
    CString GetCDTitle() const;
    CString FormatWithFallback(const CString& format) const;
    void SetAllTitles(const CString& title);
    // The file's size and time come from file when it is open, else from the path.
    bool StartFileLoad(const CString& path, signed char format, uint64_t* written = nullptr,
                       const TagFile* file = nullptr);
    void SetFileInfo(int64_t size, const FILETIME& lastWrite, uint64_t* written);
    // The titles of RebuildListTitle, without telling the playlist: a song
    // being loaded or read from a record is in no list yet, and its append
    // repaints the list.
    void BuildListTitles();
    // The mp3 loader hands in the tags it read for the frame header, the
    // FLAC loader the file it read the stream's metadata from (either may be null).
    void ReadTags(bool parseFileName, const Mp3Tags* mp3Tags, const TagFile* flacFile);
    void ParseFileNameIntoTags();
    void WriteParsedTags();
    void ReadRecordFields(CArchiveStream& ar, SongRecordVersion version);

    CString m_strStreamTitle;
    mutable CCriticalSectionLock m_lockStreamTitle;
    std::vector<CSong*> m_vecGroupMembers;
};
