#pragma once
// Writing the Vorbis comments of FLAC files. Only the comments whose text
// the user changed are written; every other comment stays as it is.

#include "audio/tags/TagReading.h"
#include "audio/tags/TagRecord.h"
#include "platform/mfc/Afx.h"

#include <FLAC/metadata.h>

// Saves the seven texts: each text that differs from what FlacReadTag reads
// now is written (an emptied one deletes its comment); the track total is not
// written. True when the file was saved (or nothing had changed).
bool FLAC_SaveTAG(const CString& path, const CString texts[TAG_TEXT_COUNT]);
// Writes the set fields of the record as ARTIST, PERFORMER, ALBUM, TITLE,
// TRACKNUMBER, GENRE, DESCRIPTION and DATE: a set text replaces the last
// comment of that name (or is appended), an empty one deletes it, an unset
// field leaves it alone. A file without comments gets a new block after its
// last one. 1 on success, 0 on failure; the file is unchanged on failure.
int WriteFlacVorbisComments(const CString& path, const TagRecord& record);
// Sets, replaces or (for a null or empty value) deletes the last comment of this name.
bool SetVorbisComment(FLAC__StreamMetadata* block, const char* name, const char* value);
