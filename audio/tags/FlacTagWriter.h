#pragma once
// Writing the Vorbis comments of FLAC files. Only the comments whose text
// the user changed are written; every other comment stays as it is.

#include "audio/tags/TagReading.h"
#include "audio/tags/TagRecord.h"
#include "platform/mfc/Afx.h"

#include <FLAC/metadata.h>

// The seven texts of a FLAC file as FlacReadTag reads them; false when the
// file cannot be opened (why then names the system's error) or is no FLAC
// stream.
bool FlacLoadTag(const CString& path, CString texts[TAG_TEXT_COUNT], CString& why);
// Saves the edited texts (without edited, each text that differs from what
// FlacReadTag reads now; an emptied one deletes its comments); the track
// total is not written. True when the file was saved (or nothing had
// changed); else false, the file unchanged, with the reason in why where one
// is known (the system's error, a damaged comment block, comments that would
// not fit in a comment block, another save holding the song, another program
// changing it meanwhile).
bool FLAC_SaveTAG(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& why,
                  const TagTextsEdited* edited = nullptr);
// Writes the set fields of the record as ARTIST, PERFORMER, ALBUM, TITLE,
// TRACKNUMBER, GENRE, DESCRIPTION and DATE: a set text takes the place of
// every comment it is read from (the comment those of COMMENT and DESCRIPTION
// alike, VorbisCommentFields.h), at the first one's place and under its name,
// or is appended; an empty one deletes them all, or leaves one empty comment
// where the file's ID3 tags would fill the field again; an unset field leaves
// them alone. A file without comments gets a new block after its last one. A
// file whose comment block is damaged is refused. 1 on success, 0 on failure,
// the file unchanged and the reason in *why (unless null) where one is known.
int WriteFlacVorbisComments(const CString& path, const TagRecord& record, CString* why = nullptr);
// Puts one comment NAME=value in the place of every comment of this name (or
// appends it); a null or empty value deletes them all.
bool SetVorbisComment(FLAC__StreamMetadata* block, const char* name, const char* value);
