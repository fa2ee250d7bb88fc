#pragma once
// Reading and saving the comments of Ogg Vorbis files as the seven tag texts
// (title, artist, album, year, track, genre, comment). Texts are UTF-8, as
// the comments are; other comments are kept byte for byte.

#include "audio/tags/TagReading.h"
#include "platform/mfc/Afx.h"

// True when the comments were read; others (may be null) receives every
// comment that is none of the seven. Else false with the reason in error
// (the system's error for a file that cannot be opened).
bool VorbisTAG_Load(const CString& path, CString texts[TAG_TEXT_COUNT], CStringArray* others, CString& error);
// Writes the edited texts (without edited, those that differ from what
// VorbisTAG_Load reads now): every comment of an edited text's names gives
// way to one comment with the new text, at the first one's place (an emptied
// text removes them all); a text the file had no comment for is appended as
// TITLE, ARTIST, GENRE, DATE, ALBUM, TRACKNUMBER or COMMENT. Every other
// comment, repeated ones included, stays as it was and where it was. The song
// is replaced only by a complete new file; error says why not, also when
// another save holds the song or another program changed it meanwhile.
bool VorbisTAG_Save(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& error,
                    const TagTextsEdited* edited = nullptr);
