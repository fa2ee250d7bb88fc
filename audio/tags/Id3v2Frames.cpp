/*
 * Reads the text frames of an ID3v2 tag in memory into a map from ID3v2.3 ids to UTF-8. The
 * constructor checks the header, undoes tag-wide unsynchronisation and drops the extended header;
 * ParseFrames then walks the frames. Each wanted frame passes through Id3FrameContent, which
 * undoes its storage format, and Id3FrameText, which decodes it. One inflate budget is shared by
 * the frames of a tag. Damage in the frame sequence ends the walk quietly and keeps what was read
 * before it.
 */
#include "audio/tags/Id3v2Frames.h"

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Bytes.h"
#include "platform/mfc/values/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr size_t kHeaderSize = 10;

// ID3v2.2 ids of the frames that are read, and their ID3v2.3 names.
const std::map<std::string, std::string>& V22Names()
{
    static const std::map<std::string, std::string> names = {
        {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TCM", "TCOM"}, {"TAL", "TALB"},
        {"TYE", "TYER"}, {"TRK", "TRCK"}, {"TCO", "TCON"}, {"COM", "COMM"},
    };
    return names;
}

// One string in the frame's encoding, from at; at moves past its terminator.
std::string DecodeString(const std::string& data, size_t& at, int encoding)
{
    if (encoding == 1 || encoding == 2) {
        bool bigEndian = encoding == 2;
        // Each string of encoding 1 may start with its own byte order mark; without one it is read
        // as little-endian. Encoding 2 is big-endian and no mark is looked for.
        if (encoding == 1 && at + 1 < data.size()) {
            const auto b0 = static_cast<unsigned char>(data[at]);
            const auto b1 = static_cast<unsigned char>(data[at + 1]);
            if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
                bigEndian = b0 == 0xFE;
                at += 2;
            }
        }
        std::u16string wide;
        // Units are read in pairs, so an odd byte at the end is left out. In little-endian order
        // 41 00 gives hi 0 and lo 0x41, the letter "A".
        for (; at + 1 < data.size(); at += 2) {
            const auto hi = static_cast<unsigned char>(data[bigEndian ? at : at + 1]);
            const auto lo = static_cast<unsigned char>(data[bigEndian ? at + 1 : at]);
            const auto unit = static_cast<char16_t>((hi << 8) | lo);
            if (unit == 0) {
                at += 2;
                break;
            }
            wide.push_back(unit);
        }
        return quorix::utf8::FromUtf16(wide);
    }
    const size_t end = std::min(data.find('\0', at), data.size());
    std::string text = data.substr(at, end - at);
    // Without a terminator this leaves at one past the size, and substr throws on such a start.
    // Callers must compare at with the size before they decode another string.
    at = end + 1;
    return encoding == 3 ? text : TagTextToUtf8(text);
}

}  // namespace

Id3v2Frames::Id3v2Frames(const unsigned char* bytes, size_t size)
{
    if (size < kHeaderSize || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return;
    const int version = bytes[3];
    const std::optional<size_t> syncSafeSize = Id3SyncSafe(bytes + 6);
    if (version < 2 || version > 4 || bytes[4] == 0xFF || !syncSafeSize)
        return;
    const size_t bodySize = *syncSafeSize;
    const unsigned char flags = bytes[5];
    // This comes from the size the header states, not from the bytes in memory, which may be
    // fewer. A body of 1000 bytes with a footer gives 1020.
    m_nTagSize = kHeaderSize + bodySize + (version == 4 && (flags & 0x10) ? kHeaderSize : 0);
    std::string body(reinterpret_cast<const char*>(bytes) + kHeaderSize, std::min(bodySize, size - kHeaderSize));
    // In ID3v2.2 and 2.3 the scheme covers the whole body, so it must be undone before any size
    // inside is used. In ID3v2.4 it is undone frame by frame in Id3FrameContent, as frame sizes
    // there count the stored bytes.
    if ((flags & 0x80) && version < 4)
        body = Id3Deunsynchronise(body);
    if (version >= 3 && (flags & 0x40)) {
        // The extended header is skipped.
        if (body.size() < 4)
            return;
        const auto* p = reinterpret_cast<const unsigned char*>(body.data());
        // The ID3v2.3 size leaves out its own four bytes, so 6 means 10 to skip; the ID3v2.4 size
        // includes them.
        const std::optional<size_t> extended = version == 3 ? Id3BigEndian(p, 4) + 4 : Id3SyncSafe(p);
        if (!extended || *extended > body.size())
            return;
        body.erase(0, *extended);
    }
    ParseFrames(body, version, flags);
}

void Id3v2Frames::ParseFrames(const std::string& body, int version, unsigned char flags)
{
    const size_t idSize = version == 2 ? 3 : 4;
    const size_t headerSize = version == 2 ? 6 : 10;
    Id3InflateBudget budget;
    for (size_t at = 0; at + headerSize <= body.size();) {
        const auto* header = reinterpret_cast<const unsigned char*>(body.data() + at);
        std::string id(body.data() + at, idSize);
        for (const char c : id)
            if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
                return;  // padding or damage ends the frames
        const std::optional<size_t> size = version == 2   ? Id3BigEndian(header + 3, 3)
                                           : version == 3 ? Id3BigEndian(header + 4, 4)
                                                          : Id3SyncSafe(header + 4);
        // The loop condition keeps this subtraction from wrapping, and subtracting instead of
        // adding means a huge size cannot overflow the test.
        if (!size || *size > body.size() - at - headerSize)
            return;
        const size_t frameSize = *size;
        const size_t dataAt = at + headerSize;
        // Moves on before the checks below, so that each continue lands on the next frame.
        at += headerSize + frameSize;

        if (version == 2) {
            const auto it = V22Names().find(id);
            if (it == V22Names().end())
                continue;
            id = it->second;
        } else if (id == "TDRC") {
            id = "TYER";  // ID3v2.4 names the year so
        }
        // The other frames are passed over before any work is done on their data.
        if (id != "COMM" && id != "WXXX" && id[0] != 'T')
            continue;
        // The first frame that has a text wins; only frames that may still be read are inflated.
        const auto known = m_texts.find(id);
        if (known != m_texts.end() && !known->second.empty())
            continue;
        // An ID3v2.2 frame header has six bytes and no flags, so header[9] must not be read for
        // it.
        const std::optional<std::string> content =
            Id3FrameContent(version, version == 2 ? 0 : Id3FrameFormat(version, flags, header[9]),
                            body.substr(dataAt, frameSize), budget);
        if (!content) {
            // The id stays in the set even if a later frame of this id can be read; Unread settles
            // that by asking Text as well.
            m_unread.insert(id);
            continue;
        }
        if (id == "COMM" && !Id3CommentIsPlain(*content))
            continue;
        // An empty text may be stored here. It counts as none in Text and in the check above, so a
        // later frame can still replace it.
        m_texts[id] = Id3FrameText(id, *content);
    }
}

std::optional<std::string> Id3v2Frames::Text(const std::string& id) const
{
    const auto it = m_texts.find(id);
    if (it == m_texts.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

int Id3v2Frames::GenreNumber() const
{
    const auto text = Text("TCON");
    if (!text)
        return 255;
    // Text never gives an empty string, so the first character exists. "(17)Rock" and "17" both
    // give 17, while "Rock" gives 255.
    const char* digits = text->c_str() + ((*text)[0] == '(' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return 255;
    const long number = std::strtol(digits, nullptr, 10);
    return number >= 0 && number < 255 ? static_cast<int>(number) : 255;
}

unsigned char Id3FrameFormat(int version, unsigned char tagFlags, unsigned char frameFormat)
{
    return version == 4 && (tagFlags & 0x80) ? frameFormat | 0x02 : frameFormat;
}

std::optional<std::string> Id3FrameContent(int version, unsigned char format, std::string data,
                                           Id3InflateBudget& budget)
{
    bool compressed = false;
    std::optional<size_t> declared;  // the size once inflated
    if (version == 3) {
        // After the frame header: the inflated size, the encryption method, the group id, as flagged.
        if (format & 0x40)
            return std::nullopt;
        compressed = (format & 0x80) != 0;
        if (compressed) {
            if (data.size() < 4)
                return std::nullopt;
            declared = Id3BigEndian(reinterpret_cast<const unsigned char*>(data.data()), 4);
            data.erase(0, 4);
        }
        if ((format & 0x20) && !data.empty())
            data.erase(0, 1);  // group id
    } else if (version == 4) {
        if (format & 0x04)
            return std::nullopt;
        // The parts come off in the order they are stored: group id, then unsynchronisation, then
        // the length indicator. The indicator can be read only once the inserted zeros are gone.
        if ((format & 0x40) && !data.empty())
            data.erase(0, 1);
        if (format & 0x02)
            data = Id3Deunsynchronise(data);
        if (format & 0x01) {
            // The data length indicator: the size once inflated.
            if (data.size() >= 4)
                declared = Id3SyncSafe(reinterpret_cast<const unsigned char*>(data.data()));
            data.erase(0, std::min<size_t>(4, data.size()));
        }
        compressed = (format & 0x08) != 0;
    }
    if (!compressed)
        return data;
    if (budget.left == 0) {
        budget.spent = true;
        return std::nullopt;
    }
    // A declared size of 100 caps the frame at 100 bytes even when the budget has millions left.
    // Without a declared size the whole remaining budget is the cap.
    const size_t limit = std::min(declared.value_or(budget.left), budget.left);
    size_t inflated = 0;
    std::optional<std::string> content = Id3Inflate(data, limit, inflated);
    // A frame that ran past its own declared size is damaged; one that ran past the budget might be whole.
    if (!content && inflated > limit && limit == budget.left)
        budget.spent = true;
    // A failed frame may report one byte more than the limit. With 100 left and 101 inflated, the
    // minimum brings the budget to 0 instead of wrapping around.
    budget.left -= std::min(inflated, budget.left);
    return content;
}

bool Id3CommentIsPlain(const std::string& content)
{
    // The encoding, the language, then the description's terminator at once.
    if (content.size() < 5)
        return false;
    // Byte 0 is the encoding and bytes 1 to 3 the language, so byte 4 starts the description. In a
    // one-byte encoding a zero there means it is empty.
    if (content[0] == 0 || content[0] == 3)
        return content[4] == '\0';
    // In UTF-16 an empty description is two zero bytes, with or without a byte order mark before
    // them. The explicit lengths are needed because the literals contain zeros.
    const std::string rest = content.substr(4, 4);
    return rest.starts_with(std::string(2, '\0')) || rest == std::string("\xFF\xFE\0\0", 4) ||
           rest == std::string("\xFE\xFF\0\0", 4);
}

std::string Id3FrameText(const std::string& id, const std::string& data)
{
    if (data.empty())
        return {};
    const int encoding = static_cast<unsigned char>(data[0]);
    if (encoding > 3)
        return {};
    size_t at = 1;
    if (id == "COMM") {
        at += 3;  // language
        if (at > data.size())
            return {};
        // The result is dropped; the call is made to move at past the description.
        DecodeString(data, at, encoding);  // short description
        if (at >= data.size())
            return {};
    }
    if (id == "WXXX") {
        DecodeString(data, at, encoding);  // description
        if (at >= data.size())
            return {};
        return DecodeString(data, at, 0);  // the URL is always ISO-8859-1
    }
    return DecodeString(data, at, encoding);
}
