#pragma once
// The tags and the first frame header of an mp3 file, read the fast way:
// the ID3v2 tag and the frames after it from one read of the file's head
// (id3lib reads files a byte at a time), the ID3v1 block from the end. The
// tag is parsed here; id3lib only decodes the frame header after it, or
// after the older tags a tagger left behind the first one. The head read is
// kept for the decoder's probe of the same file (Head), which starts on it.

#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/TagFile.h"
#include "audio/tags/TagReading.h"
#include "platform/mfc/Afx.h"

#include <id3/readers.h>
#include <id3/tag.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Mp3Tags {
public:
    explicit Mp3Tags(const char* path);
    // Both tags through one opening of the file.
    explicit Mp3Tags(const TagFile& file);
    Mp3Tags(const Mp3Tags&) = delete;
    Mp3Tags& operator=(const Mp3Tags&) = delete;

    // The ID3v2 frame's text, else the ID3v1 field's; unset when neither has one.
    std::optional<std::string> Title() const;
    std::optional<std::string> Artist() const;
    std::optional<std::string> Album() const;
    std::optional<std::string> Year() const;
    std::optional<std::string> Track() const;
    std::optional<std::string> Comment() const;
    // The text of an ID3v2 frame alone (for frames ID3v1 has no field for).
    std::optional<std::string> FrameText(const char* id) const { return m_frames.Text(id); }
    // The ID3v2 content type's genre number, else the ID3v1 genre byte; 255 for none.
    int32_t GenreNumber() const;
    // Whether the ID3v2 tag holds a frame of a field read above (all but the
    // comment) that could not be read: such a song has tags, unknown ones.
    bool HasUnreadFields() const;
    // Null when no MPEG frame follows the tags within the bytes that were read.
    const Mp3_Headerinfo* GetMp3HeaderInfo() const { return m_tag.GetMp3HeaderInfo(); }
    // The file's first bytes as they were read: the ID3v2 tag and at least
    // the first frames after a small one.
    const std::vector<char>& Head() const { return m_head; }
    // The file's last 128 bytes as they were read for the ID3v1 tag (empty for
    // a shorter file): the decoder's probe looks there for one too.
    std::span<const unsigned char> Tail() const;

private:
    std::optional<std::string> Text(const char* id, const std::optional<std::string>& v1) const;

    std::vector<char> m_head;
    Id3v2Frames m_frames;
    // The bytes of the first frame when more tags stand between it and the head.
    std::vector<char> m_frameWindow;
    std::unique_ptr<ID3_MemoryReader> m_pReader;
    ID3_Tag m_tag;
    Id3v1Block m_tail{};
    bool m_hasTail = false;
    TagRecord m_v1;
    int32_t m_nV1Genre = 255;
};
