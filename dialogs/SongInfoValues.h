#pragma once
// What the song information dialog read from the tags of its songs: per tag
// field the distinct values, named by the one value all songs share or by
// the "(no change)" marker. The texts it shows and writes are built here too.

#include "runtime/text/NamedStringList.h"

#include <array>
#include <vector>

// The tag fields in the dialog's order: the first seven are written, the
// others only shown (ID3 only).
enum SongInfoField {
    SONGINFO_TITLE,
    SONGINFO_ARTIST,
    SONGINFO_ALBUM,
    SONGINFO_YEAR,
    SONGINFO_TRACK,
    SONGINFO_GENRE,
    SONGINFO_COMMENT,
    SONGINFO_COMPOSER,
    SONGINFO_ORIGINAL_ARTIST,
    SONGINFO_COPYRIGHT,
    SONGINFO_URL,
    SONGINFO_ENCODED_BY,
    SONGINFO_FIELD_COUNT
};
inline constexpr int kSongInfoWrittenFields = SONGINFO_COMMENT + 1;

// The most text a written field takes from the user, in bytes: what a FLAC
// comment block holds (its length has 24 bits), the least of the tags the
// dialog writes. A field that loaded more takes as much as it loaded.
inline constexpr unsigned kSongInfoTextLimit = (1u << 24) - 1;

// Genre values are decimal genre numbers; these two stand for none and for
// "no change".
inline constexpr int kGenreNone = 255;
inline constexpr int kGenreNoChange = -2;

class SongInfoValues {
public:
    explicit SongInfoValues(const CString& marker) : m_marker(marker) {}

    // Adds a value read from one song's tag.
    void Add(int field, const CString& value);
    const CNamedStringList& List(int field) const { return m_lists[static_cast<size_t>(field)]; }
    // The text the field shows and a change is compared with.
    CString GetName(int field) const { return List(field).GetName(); }
    bool HasSeveral(int field) const { return List(field).GetCount() > 1; }
    const CString& Marker() const { return m_marker; }
    // The genre number the genre field was read as (-2 for several).
    int GenreNumber() const;

private:
    CString m_marker;
    std::array<CNamedStringList, SONGINFO_FIELD_COUNT> m_lists;
};

// -2 for the marker itself, else the number of the genre named so (255 for none).
int GenreNumberOfText(const CString& text, const CString& marker);

// The field's text after the user typed into the shown marker: the typed
// text without the marker around it. Texts no longer than the marker, and
// texts that do not hold it, stay as they are.
CString RemoveNoChangeMarker(const CString& text, const CString& marker);

// The summary of several songs' lengths in seconds (mark-up text).
CString BuildLengthSummary(const std::vector<float>& lengths);

// "<heading> found in loaded TAG's:" and the values sorted without regard
// to case, one per line (mark-up text).
CString BuildValueTooltip(const CString& heading, std::vector<CString> values);

// The characters a file name cannot hold, as the rename edit refuses them.
inline constexpr const char* kFileNameForbidden = "\\/:*?\"<>|";
// The text with each of those characters replaced by "_".
CString FileTitleFromText(const CString& text);
