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
    // there is none or it is empty. COMM gives the comment text, WXXX the URL.
    std::optional<std::string> Text(const std::string& id) const;
    // The content type's genre number ("(17)" or "17"); 255 for none.
    int GenreNumber() const;

private:
    void ParseFrames(const std::string& body, int version);

    size_t m_nTagSize = 0;
    std::map<std::string, std::string> m_texts;
};
