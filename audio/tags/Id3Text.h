#pragma once
// ID3 texts in this program's UTF-8. ID3 texts are ISO-8859-1 or UTF-16;
// old tools also wrote UTF-8 into ISO-8859-1 fields, so a byte text that is
// valid UTF-8 is taken as it is.

#include <id3/tag.h>

#include <initializer_list>
#include <string>
#include <string_view>

// Byte text as UTF-8: as it is when it is valid UTF-8, else taken as
// ISO-8859-1. ID3v1 fields and ISO-8859-1 frames are read so, and every text
// a tag writer puts in goes through it (a file name of another code page).
std::string TagTextToUtf8(std::string_view bytes);

// Replaces every frame with this id by one text frame: ISO-8859-1 when the
// text fits, else UTF-16.
void SetId3FrameText(ID3_Tag& tag, ID3_FrameID id, std::string_view utf8);

// The data of a frame that holds these texts (a text frame one, a comment
// frame its description and text after the language): the encoding byte,
// the language, the texts with terminators between them. ISO-8859-1 when
// they fit, else UTF-8 in ID3v2.4 and UTF-16 in older versions.
std::string Id3FrameData(std::initializer_list<std::string_view> texts, int version, std::string_view language = {});

// The text as ISO-8859-1 for an ID3v1 field; characters beyond it become "?".
std::string Id3v1Text(std::string_view utf8);
