#pragma once
// Writing the ID3 tags (ID3v2 and ID3v1) of mp3 files through id3lib. The
// texts are UTF-8; "<?>" marks a field that is left as it is.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <optional>

// Title, artist, album and year replace their frames; a track "n/m" or "n"
// replaces the track frame. True when the file was saved; on failure (also
// for a damaged ID3v2 tag) it is byte for byte as it was.
bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track);

// What the song information dialog changes: an unset field stays as it is,
// an empty text removes the field's frames, a genre of 0 to 147 is written
// and any other number removes the genres.
struct Id3TagEdit {
    std::optional<CString> title;
    std::optional<CString> artist;
    std::optional<CString> album;
    std::optional<CString> year;
    std::optional<CString> track;  // "n/m" or "n"
    std::optional<int32_t> genre;
    std::optional<CString> comment;
};

// Writes both tag types as WriteId3Tags does; true when the file was saved.
bool WriteId3TagEdit(const CString& path, const Id3TagEdit& edit);
