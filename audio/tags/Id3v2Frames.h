#pragma once
// The text frames of an ID3v2 tag (versions 2.2 to 2.4), parsed from memory
// with every size checked against the bytes there. Compressed frames are
// inflated within bounds; encrypted ones are skipped. (id3lib's own parser
// trusts the sizes inside a tag and crashes on damaged compressed frames, so
// tags are read here.)

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

class Id3v2Frames {
public:
    // Parses the tag at the start of the bytes; none when there is no tag.
    Id3v2Frames(const unsigned char* bytes, size_t size);

    // Bytes of the whole tag (header, frames, padding, footer); 0 without a tag.
    size_t TagSize() const { return m_nTagSize; }
    // The text of the first frame with this (ID3v2.3) id that has one, in
    // UTF-8; unset when there is none. COMM gives the text of the first
    // comment without a description that has one (those with one hold other
    // programs' data, such as loudness or gapless figures), WXXX the URL.
    std::optional<std::string> Text(const std::string& id) const;
    // The content type's genre number ("(17)" or "17"); 255 for none.
    int GenreNumber() const;
    // Whether the tag holds a frame of this id that could not be read
    // (encrypted, or compressed and not inflated) and no text for it: the
    // tag then has the field, though its text is unknown.
    bool Unread(const std::string& id) const { return m_unread.contains(id) && !Text(id); }

private:
    void ParseFrames(const std::string& body, int version, unsigned char flags);

    size_t m_nTagSize = 0;
    std::map<std::string, std::string> m_texts;
    std::set<std::string> m_unread;
};

// All that the compressed frames of one tag may inflate to together: as much
// text as a field of the song information dialog takes, which no real tag
// comes near and which inflates in a fraction of a second. Every byte
// a frame inflates to counts, whether the frame is read or dropped, so a tag
// of many frames that inflate too far costs no more than one.
constexpr size_t kId3InflateLimit = (size_t{1} << 24) - 1;

// What is left of one tag's inflate limit, and whether a compressed frame
// went unread for want of it.
struct Id3InflateBudget {
    size_t left = kId3InflateLimit;
    bool spent = false;
};

// The format flags (the second flag byte) a frame is read by: in an ID3v2.4
// tag whose header marks unsynchronisation every frame is unsynchronised,
// whether its own flag says so or not.
unsigned char Id3FrameFormat(int version, unsigned char tagFlags, unsigned char frameFormat);

// A frame's content from its data as stored in a tag of this version with
// these format flags (the second flag byte): without its group id,
// unsynchronisation and data length indicator, inflated when compressed.
// Unset for an encrypted frame, and for a compressed one that does not
// inflate whole within the size it declares and within what is left of the
// budget. The bytes it inflated to are charged to the budget either way; a
// frame that the budget kept from being read marks it spent, and once
// nothing is left no frame is inflated at all.
std::optional<std::string> Id3FrameContent(int version, unsigned char format, std::string data,
                                           Id3InflateBudget& budget);

// Whether a comment frame's content has an empty description.
bool Id3CommentIsPlain(const std::string& content);
// The text of a frame's content (as an ID3v2.3 id names it), in UTF-8: a
// comment's text after its language and description, a URL frame's URL.
std::string Id3FrameText(const std::string& id, const std::string& content);
