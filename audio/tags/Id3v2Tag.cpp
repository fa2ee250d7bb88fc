/*
 * Takes an ID3v2 tag apart into frames and renders them back into tag bytes in the same version.
 * Parse checks the header and hands the body to ParseExtendedHeader and then ParseFrames; it is
 * stricter than Id3v2Frames and gives a reason instead of skipping what it cannot account for.
 * Frames keep their flags and stored data, so compressed or encrypted ones pass through unread.
 * Insert adds plain data in the form the tag needs, and Render rebuilds the extended header,
 * frames, padding and footer from the kept flags and old sizes.
 */
#include "audio/tags/Id3v2Tag.h"

#include "audio/tags/Id3v2Bytes.h"
#include "audio/tags/Id3v2Frames.h"

#include <zlib.h>

#include <map>

namespace {

constexpr size_t kHeaderSize = 10;
// Room a tag gets to grow by when its frames no longer fit its old size.
constexpr size_t kNewPadding = 1024;
// The largest number that four sync-safe bytes hold: 28 bits.
constexpr size_t kMaxBodySize = 0x0FFFFFFF;

// The reasons all start with "its" and have no full stop; a new one should read the same way.
const char* const kDamaged = "its ID3v2 tag is damaged";

// The tag flags each version knows: unsynchronisation, then (ID3v2.3 on) the
// extended header, experimental and (ID3v2.4) the footer.
unsigned char KnownFlags(int version) { return version == 2 ? 0x80 : version == 3 ? 0xE0 : 0xF0; }

// Plain ASCII ranges, so the locale has no say in what an id may hold.
bool IsIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

uint32_t Crc(const std::string& bytes)
{
    // The inner call with Z_NULL gives zlib's start value for the checksum.
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

std::optional<Id3v2Tag> Id3v2Tag::Parse(const unsigned char* bytes, size_t size, std::string& why)
{
    Id3v2Tag tag;
    // No tag is not an error: the result is an empty tag that frames can be inserted into, and why
    // is left as it is.
    if (size < 3 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return tag;
    const std::optional<size_t> bodySize = size >= kHeaderSize ? Id3SyncSafe(bytes + 6) : std::nullopt;
    if (!bodySize || bytes[4] == 0xFF) {
        why = kDamaged;
        return std::nullopt;
    }
    tag.m_version = bytes[3];
    tag.m_revision = bytes[4];
    tag.m_flags = bytes[5];
    if (tag.m_version < 2 || tag.m_version > 4) {
        why = "its ID3v2 tag is of a version this program cannot write (2." + std::to_string(tag.m_version) + ")";
        return std::nullopt;
    }
    if (tag.m_version == 2 && (tag.m_flags & 0x40)) {
        why = "its ID3v2.2 tag is compressed";
        return std::nullopt;
    }
    // An unknown flag could change the meaning of the body, so the tag is refused. In ID3v2.3, for
    // instance, 0x10 is outside 0xE0 and ends here.
    if (tag.m_flags & ~KnownFlags(tag.m_version)) {
        why = "its ID3v2 tag has flags this program does not know";
        return std::nullopt;
    }
    const bool footer = tag.m_version == 4 && (tag.m_flags & 0x10);
    tag.m_oldBodySize = *bodySize;
    tag.m_oldSize = kHeaderSize + *bodySize + (footer ? kHeaderSize : 0);
    // The whole tag must be in the bytes, as a rendered tag made from part of it would lose
    // frames. This check also keeps the footer and body reads below in bounds.
    if (tag.m_oldSize > size) {
        why = "its ID3v2 tag is longer than the file";
        return std::nullopt;
    }
    const unsigned char* end = bytes + kHeaderSize + *bodySize;
    if (footer && !(end[0] == '3' && end[1] == 'D' && end[2] == 'I')) {
        why = kDamaged;
        return std::nullopt;
    }
    std::string body(reinterpret_cast<const char*>(bytes) + kHeaderSize, *bodySize);
    // Render applies the scheme again for these versions, so the frames are held in plain form in
    // between. ID3v2.4 frames stay as stored.
    if ((tag.m_flags & 0x80) && tag.m_version < 4)
        body = Id3Deunsynchronise(body);
    if ((tag.m_flags & 0x40) && !tag.ParseExtendedHeader(body, why))
        return std::nullopt;
    if (!tag.ParseFrames(body, why))
        return std::nullopt;
    return tag;
}

bool Id3v2Tag::ParseExtendedHeader(std::string& body, std::string& why)
{
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    size_t length = 0;
    if (m_version == 3) {
        // Size (of what follows it), two flag bytes, the padding size, the CRC when flagged.
        length = body.size() >= 4 ? Id3BigEndian(p, 4) + 4 : 0;
        // The size field leaves out its own four bytes: 6 gives 10 without a CRC, and 10 gives 14
        // with one.
        if ((length != 10 && length != 14) || length > body.size()) {
            why = kDamaged;
            return false;
        }
        m_extendedCrc = length == 14 && (p[4] & 0x80);
    } else {
        // Size (of it all), one flag byte, then per flag its data with its length.
        const std::optional<size_t> size = body.size() >= 6 ? Id3SyncSafe(p) : std::nullopt;
        if (!size || *size < 6 || *size > body.size() || p[4] != 1) {
            why = kDamaged;
            return false;
        }
        length = *size;
        m_extendedFlags = p[5];
        // Just 0x40, 0x20 and 0x10 are understood. The data of another flag could not be written
        // back, so the tag is refused.
        if (m_extendedFlags & 0x8F) {
            why = "its ID3v2 tag has an extended header this program does not know";
            return false;
        }
        size_t at = 6;
        // The data of the flags follows in this order, each part led by a length byte.
        // RenderExtendedHeader must write them in the same order.
        for (const unsigned char flag : {0x40, 0x20, 0x10}) {
            if (!(m_extendedFlags & flag))
                continue;
            if (at >= length || at + 1 + p[at] > length) {
                why = kDamaged;
                return false;
            }
            // The restrictions byte is kept for writing back. The CRC value is not, because
            // RenderExtendedHeader computes a new one.
            if (flag == 0x10 && p[at] >= 1)
                m_restrictions = p[at + 1];
            at += 1 + p[at];
        }
        m_extendedCrc = (m_extendedFlags & 0x20) != 0;
    }
    // Leaves the first frame at the start of the body, where ParseFrames expects it.
    body.erase(0, length);
    return true;
}

bool Id3v2Tag::ParseFrames(const std::string& body, std::string& why)
{
    const size_t idSize = m_version == 2 ? 3 : 4;
    const size_t headerSize = m_version == 2 ? 6 : 10;
    for (size_t at = 0; at < body.size();) {
        // A zero where an id would start marks the padding, since no id holds a zero.
        if (body[at] == '\0') {
            // Padding runs to the end; anything else there would be lost.
            if (body.find_first_not_of('\0', at) != std::string::npos) {
                why = "its ID3v2 tag holds bytes that are no frame";
                return false;
            }
            return true;
        }
        const auto* header = reinterpret_cast<const unsigned char*>(body.data() + at);
        std::optional<size_t> size;
        // A header cut off by the end of the body leaves size unset, which makes the frame invalid
        // below.
        if (at + headerSize <= body.size()) {
            size = m_version == 2   ? Id3BigEndian(header + 3, 3)
                   : m_version == 3 ? Id3BigEndian(header + 4, 4)
                                    : Id3SyncSafe(header + 4);
        }
        Frame frame;
        frame.id.assign(body, at, std::min(idSize, body.size() - at));
        // The order matters: the subtraction is reached only when size is set, and thus when the
        // header fits and the result cannot wrap.
        bool valid = size && *size <= body.size() - at - headerSize && frame.id.size() == idSize;
        for (const char c : frame.id)
            valid = valid && IsIdChar(c);
        if (!valid) {
            why = "its ID3v2 tag holds bytes that are no frame";
            return false;
        }
        if (m_version > 2) {
            frame.flags[0] = header[8];
            frame.flags[1] = header[9];
        }
        frame.data.assign(body, at + headerSize, *size);
        m_frames.push_back(std::move(frame));
        at += headerSize + *size;
    }
    return true;
}

// Gives the id under which this tag's version stores a frame: "TYER" becomes "TYE" in ID3v2.2 and
// "TDRC" in ID3v2.4, and stays in ID3v2.3.
std::string Id3v2Tag::IdOf(const std::string& v23) const
{
    static const std::map<std::string, std::string> v22 = {
        {"TIT2", "TT2"}, {"TPE1", "TP1"}, {"TALB", "TAL"}, {"TYER", "TYE"},
        {"TRCK", "TRK"}, {"TCON", "TCO"}, {"COMM", "COM"},
    };
    if (m_version == 2) {
        const auto it = v22.find(v23);
        return it == v22.end() ? v23 : it->second;
    }
    return m_version == 4 && v23 == "TYER" ? "TDRC" : v23;
}

unsigned char Id3v2Tag::FormatOf(const Frame& frame) const
{
    return Id3FrameFormat(m_version, m_flags, frame.flags[1]);
}

// Expects data in plain form. An unset index, or one past the end, appends the frame.
void Id3v2Tag::Insert(std::optional<size_t> index, const std::string& id, const std::string& data)
{
    Frame frame;
    frame.id = id;
    frame.data = data;
    // An ID3v2.4 tag flagged as unsynchronised has every frame so.
    if (m_version == 4 && (m_flags & 0x80)) {
        frame.data = Id3Unsynchronise(data);
        // The frame's own flag must match its data. Older versions need nothing here, as Render
        // treats their whole body at once.
        frame.flags[1] = 0x02;
    }
    const size_t at = index ? std::min(*index, m_frames.size()) : m_frames.size();
    m_frames.insert(m_frames.begin() + static_cast<std::ptrdiff_t>(at), std::move(frame));
}

std::string Id3v2Tag::RenderFrames() const
{
    std::string out;
    for (const Frame& frame : m_frames) {
        out += frame.id;
        if (m_version == 2) {
            out += Id3BigEndianBytes(frame.data.size(), 3);
        } else {
            // The size counts the data as stored, after any unsynchronisation of the single frame.
            out += m_version == 3 ? Id3BigEndianBytes(frame.data.size(), 4) : Id3SyncSafeBytes(frame.data.size());
            out.push_back(static_cast<char>(frame.flags[0]));
            out.push_back(static_cast<char>(frame.flags[1]));
        }
        out += frame.data;
    }
    return out;
}

std::string Id3v2Tag::RenderExtendedHeader(const std::string& frames, size_t padding) const
{
    if (!(m_flags & 0x40))
        return {};
    std::string out;
    if (m_version == 3) {
        // The CRC covers the frames without the padding.
        out = Id3BigEndianBytes(m_extendedCrc ? 10 : 6, 4);
        out.push_back(static_cast<char>(m_extendedCrc ? 0x80 : 0));
        out.push_back('\0');
        out += Id3BigEndianBytes(padding, 4);
        if (m_extendedCrc)
            out += Id3BigEndianBytes(Crc(frames), 4);
        return out;
    }
    // The CRC covers the frames and the padding.
    std::string data;
    // This flag has no data, but its length byte of zero must still be there.
    if (m_extendedFlags & 0x40)
        data.push_back('\0');
    if (m_extendedFlags & 0x20) {
        data.push_back('\5');
        // A 32-bit CRC does not fit the 28 bits of four sync-safe bytes, so it takes five.
        data += Id3SyncSafeBytes(Crc(frames + std::string(padding, '\0')), 5);
    }
    if (m_extendedFlags & 0x10) {
        data.push_back('\1');
        data.push_back(static_cast<char>(m_restrictions));
    }
    // The 6 stands for the four size bytes, the count of flag bytes and the flag byte. With all
    // three flags set, data has 1 + 6 + 2 bytes and the size is 15.
    out = Id3SyncSafeBytes(6 + data.size());
    out.push_back('\1');
    out.push_back(static_cast<char>(m_extendedFlags));
    return out + data;
}

std::optional<std::string> Id3v2Tag::Render() const
{
    // What the size field of each version can hold: 24, 32 or 28 bits. A larger size would be cut
    // short without notice, and a reader would lose its place in the frames.
    const size_t frameLimit = m_version == 2 ? 0xFFFFFF : m_version == 3 ? 0xFFFFFFFF : kMaxBodySize;
    for (const Frame& frame : m_frames)
        if (frame.data.size() > frameLimit)
            return std::nullopt;
    const std::string frames = RenderFrames();
    const bool footer = m_version == 4 && (m_flags & 0x10);
    const bool unsynchronised = m_version < 4 && (m_flags & 0x80);
    // Takes the padding as an argument because the extended header states its size or covers it
    // with the CRC. The padding bytes themselves are added afterwards.
    auto body = [&](size_t padding) {
        const std::string plain = RenderExtendedHeader(frames, padding) + frames;
        return unsynchronised ? Id3Unsynchronise(plain) : plain;
    };
    // The tag keeps its size while its frames fit; a tag with a footer has no padding.
    size_t padding = 0;
    if (!footer) {
        const size_t used = body(0).size();
        // With an old body of 2000 bytes, 1500 used bytes get 500 of padding. If 2100 are used, or
        // there was no tag before, the padding is 1024.
        padding = used <= m_oldBodySize && m_oldSize > 0 ? m_oldBodySize - used : kNewPadding;
    }
    const std::string content = body(padding) + std::string(padding, '\0');
    if (content.size() > kMaxBodySize)
        return std::nullopt;
    std::string header = "ID3";
    header.push_back(static_cast<char>(m_version));
    header.push_back(static_cast<char>(m_revision));
    header.push_back(static_cast<char>(m_flags));
    // The size covers the extended header, frames and padding, but neither the header nor the
    // footer, matching how Parse works out m_oldSize.
    header += Id3SyncSafeBytes(content.size());
    std::string tag = header + content;
    // The footer repeats the header's version, flags and size behind its own mark, so it has to be
    // built after the size is known.
    if (footer)
        tag += "3DI" + header.substr(3);
    return tag;
}
