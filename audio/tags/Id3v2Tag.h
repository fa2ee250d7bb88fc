#pragma once
// An ID3v2 tag (versions 2.2 to 2.4) taken apart into its frames for a
// rewrite: every frame keeps its id, flags and data bytes as they were, so a
// save that replaces some frames carries all the others over unchanged,
// whatever they hold (pictures, compressed or encrypted frames, frames this
// program does not know). The tag keeps its version, its flags, its
// extended header and its footer. A tag that cannot be taken apart whole is
// refused with the reason.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class Id3v2Tag {
public:
    struct Frame {
        std::string id;
        unsigned char flags[2] = {0, 0};  // none in ID3v2.2
        std::string data;                 // as stored, without the tag-wide unsynchronisation
    };

    // The tag at the start of bytes, which hold it whole; a file without a tag
    // gets a new, empty ID3v2.3 tag. Unset, with why, for a tag that cannot be
    // carried over whole.
    static std::optional<Id3v2Tag> Parse(const unsigned char* bytes, size_t size, std::string& why);

    int Version() const { return m_version; }
    // Bytes the tag took in the file (header, frames, padding, footer); 0 for a new tag.
    size_t OldSize() const { return m_oldSize; }

    // The frame id of this version for an ID3v2.3 id (ID3v2.2 ids have three letters).
    std::string IdOf(const std::string& v23) const;
    // Removes every frame the predicate picks; the index where the first one stood, else unset.
    template <class Pick> std::optional<size_t> Remove(Pick pick);
    // Puts a frame with this data at index (at the end for an unset one).
    void Insert(std::optional<size_t> index, const std::string& id, const std::string& data);
    const std::vector<Frame>& Frames() const { return m_frames; }
    // The format flags the frame is read by (Id3FrameFormat).
    unsigned char FormatOf(const Frame& frame) const;

    // The whole tag as it goes into the file; unset when it would be too large.
    std::optional<std::string> Render() const;

private:
    bool ParseExtendedHeader(std::string& body, std::string& why);
    bool ParseFrames(const std::string& body, std::string& why);
    std::string RenderFrames() const;
    std::string RenderExtendedHeader(const std::string& frames, size_t padding) const;

    int m_version = 3;
    unsigned char m_revision = 0;
    unsigned char m_flags = 0;
    size_t m_oldSize = 0;
    size_t m_oldBodySize = 0;
    bool m_extendedCrc = false;             // ID3v2.3 and ID3v2.4
    unsigned char m_extendedFlags = 0;      // ID3v2.4
    unsigned char m_restrictions = 0;       // ID3v2.4
    std::vector<Frame> m_frames;
};

template <class Pick> std::optional<size_t> Id3v2Tag::Remove(Pick pick)
{
    std::optional<size_t> first;
    for (size_t i = 0; i < m_frames.size();) {
        if (!pick(m_frames[i])) {
            ++i;
            continue;
        }
        if (!first)
            first = i;
        m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return first;
}
