/*
 * Translates the fixed header at the start of an XPL file to and from an XPLHeader, one field at a
 * time at fixed byte offsets, so that neither struct padding nor the machine's byte order matters.
 * One table ties the (major, minor) pairs to record versions, and both the lookup and the
 * decoder's version check go by it. Decoding handles each layout in that table; encoding writes
 * the 112.1 layout only.
 */
#include "playlist/files/XPLHeader.h"

#include <bit>
#include <cstring>

namespace {

// Raw is the unsigned type as wide as T, so T must be 1, 4 or 8 bytes; another size fails to
// compile at the bit_cast. The bytes 70 00 00 00 (hex) give 0x70 = 112.
template <class T>
T Get(const BYTE* bytes, size_t offset)
{
    using Raw = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint8_t>>;
    Raw raw = 0;
    // Each byte is widened to Raw before the shift; shifted as an int, the upper bytes of a 64-bit
    // value would be lost.
    for (size_t i = 0; i < sizeof(T); ++i)
        raw |= static_cast<Raw>(static_cast<Raw>(bytes[offset + i]) << (8 * i));
    return std::bit_cast<T>(raw);
}

// The inverse of Get. It overwrites in place and never grows the string, which must already reach
// offset + sizeof(T).
template <class T>
void Put(std::string& bytes, size_t offset, T value)
{
    using Raw = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint8_t>>;
    const auto raw = std::bit_cast<Raw>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
}

struct VersionEntry {
    int32_t major;
    int32_t minor;
    SongRecordVersion version;
};
// The first row must stay the current version, since EntryOf falls back on it. A version without a
// row is unknown to XPL_RecordVersion.
constexpr VersionEntry kVersions[] = {
    {112, 1, SongRecordVersion::V112_1}, {111, 1, SongRecordVersion::V111_1}, {110, 3, SongRecordVersion::V110_3},
    {110, 2, SongRecordVersion::V110_2}, {110, 1, SongRecordVersion::V110_1}, {109, 1, SongRecordVersion::V109_1},
    {105, 1, SongRecordVersion::V105_1},
};

const VersionEntry& EntryOf(SongRecordVersion version)
{
    for (const VersionEntry& entry : kVersions) {
        if (entry.version == version)
            return entry;
    }
    return kVersions[0];
}

// Paused, repeat, play-as-next, selection and scroll, laid out alike in every version.
void DecodeWindowState(const BYTE* bytes, size_t offset, XPLHeader& header)
{
    // Reads 16 bytes from offset: two flags of one byte, two bytes skipped, then three 32-bit
    // numbers. From 52 the numbers stand at 56, 60 and 64.
    header.bPaused = bytes[offset] != 0;
    header.bRepeat = bytes[offset + 1] != 0;
    header.nPlayAsNextIndex = Get<int32_t>(bytes, offset + 4);
    header.nSelectionIndex = Get<int32_t>(bytes, offset + 8);
    header.nScrollPosition = Get<int32_t>(bytes, offset + 12);
}

}  // namespace

std::optional<SongRecordVersion> XPL_RecordVersion(int32_t major, int32_t minor)
{
    for (const VersionEntry& entry : kVersions) {
        if (entry.major == major && entry.minor == minor)
            return entry.version;
    }
    return std::nullopt;
}

CString XPL_VersionText(int32_t major, int32_t minor)
{
    CString text;
    text.Format("%d_%d", major, minor);
    return text;
}

size_t XPL_HeaderSize(SongRecordVersion version)
{
    return version == SongRecordVersion::V105_1 ? XPL_HEADER_SIZE_105_1 : XPL_HEADER_SIZE;
}

bool XPL_HasFormatBlock(SongRecordVersion version)
{
    return version != SongRecordVersion::V109_1 && version != SongRecordVersion::V105_1;
}

bool XPL_DecodeHeader(const BYTE* bytes, SongRecordVersion version, XPLHeader& header)
{
    // Four bytes are compared, so the zero after "XPL" must match too. On this failure header is
    // left untouched; after a version mismatch it has been reset and holds the numbers read.
    if (std::memcmp(bytes, "XPL", 4) != 0)
        return false;
    const VersionEntry& entry = EntryOf(version);
    header = XPLHeader{};
    header.nMajor = Get<int32_t>(bytes, 4);
    header.nMinor = Get<int32_t>(bytes, 8);
    if (header.nMajor != entry.major || header.nMinor != entry.minor)
        return false;

    // This layout has no extension length, grouping or pitch, so those fields keep the defaults of
    // the reset above.
    if (version == SongRecordVersion::V105_1) {
        header.nSongBlockLength = Get<uint32_t>(bytes, 12);
        header.nCount = Get<int32_t>(bytes, 16);
        // The byte at 20 tells whether a song was playing; when it is zero, the index at 24 is
        // ignored.
        header.nPlayedIndex = bytes[20] != 0 ? Get<int32_t>(bytes, 24) : -1;
        header.nPosition = Get<int64_t>(bytes, 32);
        DecodeWindowState(bytes, 44, header);
        return true;
    }

    header.nExtensionLength = Get<int32_t>(bytes, 12);
    // Without the title-format block every field from offset 20 to 32 moves up by four.
    const size_t shift = XPL_HasFormatBlock(version) ? 4 : 0;
    if (shift)
        header.nFormatBlockLength = Get<uint32_t>(bytes, 20);
    header.nSongBlockLength = Get<uint32_t>(bytes, 20 + shift);
    header.nCount = Get<int32_t>(bytes, 24 + shift);
    header.nGrouped = Get<int32_t>(bytes, 28 + shift);
    header.nPlayedIndex = Get<int32_t>(bytes, 32 + shift);
    // At 40 in both layouts: the played index ends there with the format block, and at 36 without
    // it.
    header.nPosition = Get<int64_t>(bytes, 40);
    if (shift)
        header.fPitch = Get<float>(bytes, 48);
    DecodeWindowState(bytes, 52, header);
    return true;
}

std::string XPL_EncodeHeader(const XPLHeader& header)
{
    std::string bytes(XPL_HEADER_SIZE, '\0');
    std::memcpy(bytes.data(), "XPL", 4);
    // The version written is the current one, not header.nMajor and nMinor, so a header decoded
    // from an older file comes out as 112.1.
    Put(bytes, 4, XPL_MAJOR);
    Put(bytes, 8, XPL_MINOR);
    Put(bytes, 12, header.nExtensionLength);
    Put<int32_t>(bytes, 16, 0);
    Put(bytes, 20, header.nFormatBlockLength);
    Put(bytes, 24, header.nSongBlockLength);
    Put(bytes, 28, header.nCount);
    Put(bytes, 32, header.nGrouped);
    Put(bytes, 36, header.nPlayedIndex);
    Put(bytes, 40, header.nPosition);
    Put(bytes, 48, header.fPitch);
    Put<uint8_t>(bytes, 52, header.bPaused ? 1 : 0);
    Put<uint8_t>(bytes, 53, header.bRepeat ? 1 : 0);
    Put(bytes, 56, header.nPlayAsNextIndex);
    Put(bytes, 60, header.nSelectionIndex);
    Put(bytes, 64, header.nScrollPosition);
    return bytes;
}
