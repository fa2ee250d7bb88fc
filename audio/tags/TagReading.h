#pragma once
// Reading the tags of FLAC files and of any file with ID3 tags into one
// TagRecord: the FLAC file's Vorbis comments win over the ID3v2 tag, which
// wins over the ID3v1 block, field by field. A file or tag that cannot be
// read leaves its fields unset; nothing here reports.

#include "audio/tags/TagFile.h"
#include "audio/tags/TagRecord.h"
#include "platform/mfc/Afx.h"

#include <array>
#include <cstdint>

inline constexpr size_t kId3v1Size = 128;
using Id3v1Block = std::array<unsigned char, kId3v1Size>;

// The seven texts that the loaders and the song information dialog work with.
enum TagText { TAG_TITLE, TAG_ARTIST, TAG_ALBUM, TAG_YEAR, TAG_TRACK, TAG_GENRE, TAG_COMMENT, TAG_TEXT_COUNT };
// Which of the seven texts the user edited: a save writes those whatever the file holds now.
using TagTextsEdited = std::array<bool, TAG_TEXT_COUNT>;

void ReadCombinedTag(const char* path, TagRecord& record);
// Fills the record's unset fields from the file's ID3v2 tag, then from its ID3v1 block.
void MergeId3Tags(const TagFile& file, TagRecord& record);
void ReadFlacVorbisComments(const char* path, TagRecord& record);
void ReadFlacVorbisComments(const TagFile& file, TagRecord& record);
void ReadId3v2Tag(const char* path, TagRecord& record);
void ReadId3v2Tag(const TagFile& file, TagRecord& record);
void ReadId3v1Record(const char* path, TagRecord& record);
void ReadId3v1Record(const TagFile& file, TagRecord& record);
// The last 128 bytes of the file; true when they start with "TAG" and are
// no part of an APE tag: no APE footer ends the file, and the "TAG" is not
// that of an APE header's "APETAGEX" (followed by its version).
bool ReadId3v1Tag(const char* path, Id3v1Block& block);
bool ReadId3v1Tag(const TagFile& file, Id3v1Block& block);
// The same in two steps: the last 128 bytes, whatever they hold (false for a
// shorter file or a failed read), and whether they are an ID3v1 tag.
bool ReadLastBlock(const TagFile& file, Id3v1Block& block);
bool IsId3v1Tag(const Id3v1Block& block);
void ParseId3v1Tag(TagRecord& record, const Id3v1Block& block);

// Fills title, artist, album, year, track, genre and comment; always true.
bool FlacReadTag(const CString& path, CString texts[TAG_TEXT_COUNT]);
bool FlacReadTag(const TagFile& file, CString texts[TAG_TEXT_COUNT]);
