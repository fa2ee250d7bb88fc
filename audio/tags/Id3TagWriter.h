#pragma once
// Writing the ID3 tags (ID3v2 and ID3v1) of mp3 files. The ID3v2 tag keeps
// its version and every frame that is not edited, byte for byte; the ID3v1
// block follows the edit. The texts are UTF-8; "<?>" marks a field that is
// left as it is.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <optional>

// Title, artist, album and year replace their frames; a track "n/m" or "n"
// replaces the track frame. A song without an ID3v2 tag gets one that starts
// with the fields of its ID3v1 block. Texts that are no UTF-8 are taken as
// ISO-8859-1 (a file name of another code page). True when the file was
// saved; on failure (also for a file that holds no MPEG audio after its ID3v2
// tag (MpegAudio.h), an ID3v2 tag that cannot be carried over whole, another
// save of the song at the same time, or a song that another program changed
// meanwhile) it is byte for byte as it was.
bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track);

// What the song information dialog changes: an unset field stays as it is,
// an empty text removes the field's frames, a genre of 0 to 147 is written
// and any other number removes the genres. The comment is every comment
// frame without a description, whatever its language, compressed or not: a
// text takes the place of them all as one frame at the first one's place, in
// the language of the first one that has a text (the one readers show), an
// empty one removes them all, and comments with a description stay as they
// are. A comment edit in a tag whose compressed comments inflate past the
// tag's inflate limit (Id3v2Frames.h) is refused: one of those left unread
// may be a comment without a description, which would stay.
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
// why receives the reason when the file holds no MPEG audio, its ID3v2 tag
// cannot be carried over whole or its comments cannot all be read for a
// comment edit, another save holds the song, the song changed meanwhile, or
// the system refused opening, writing or replacing it (and stays empty for
// other failures).
bool WriteId3TagEdit(const CString& path, const Id3TagEdit& edit, CString& why);
