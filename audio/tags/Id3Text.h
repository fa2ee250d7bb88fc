#pragma once
// ID3 texts in this program's UTF-8. ID3 texts are ISO-8859-1 or UTF-16;
// old tools also wrote UTF-8 into ISO-8859-1 fields, so a byte text that is
// valid UTF-8 is taken as it is.

#include <id3/tag.h>

#include <initializer_list>
#include <string>
#include <string_view>

// Byte text of an ID3v1 field or an ISO-8859-1 frame as UTF-8.
std::string Id3TextToUtf8(std::string_view bytes);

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
