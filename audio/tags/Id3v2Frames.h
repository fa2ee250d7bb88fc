#pragma once
// The text frames of an ID3v2 tag (versions 2.2 to 2.4), parsed from memory
// with every size checked against the bytes there. Compressed and encrypted
// frames are skipped. (id3lib's own parser trusts the sizes inside a tag and
// crashes on damaged compressed frames, so tags are read here.)

#include <cstddef>
#include <map>
#include <optional>
#include <string>

class Id3v2Frames {
public:
    // Parses the tag at the start of the bytes; none when there is no tag.
    Id3v2Frames(const unsigned char* bytes, size_t size);

    // Bytes of the whole tag (header, frames, padding, footer); 0 without a tag.
    size_t TagSize() const { return m_nTagSize; }
    // The text of the first frame with this (ID3v2.3) id, in UTF-8; unset when
    // there is none or it is empty. COMM gives the text of the first comment
    // without a description (those with one hold other programs' data, such
    // as loudness or gapless figures), WXXX the URL.
    std::optional<std::string> Text(const std::string& id) const;
    // The content type's genre number ("(17)" or "17"); 255 for none.
    int GenreNumber() const;

private:
    void ParseFrames(const std::string& body, int version);

    size_t m_nTagSize = 0;
    std::map<std::string, std::string> m_texts;
};

// A frame's content from its data as stored in a tag of this version with
// these format flags (the second flag byte): without its group id,
// unsynchronisation and data length indicator. Unset for a compressed or
// encrypted frame.
std::optional<std::string> Id3FrameContent(int version, unsigned char format, std::string data);

// Whether a comment frame's content has an empty description.
bool Id3CommentIsPlain(const std::string& content);
