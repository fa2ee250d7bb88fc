#pragma once
// The fixed header of an XPL playlist file, in every version the program
// reads: which blocks follow and how long they are, and the playback state
// at the time of saving. Little-endian, read and written field by field.

#include "audio/SongRecordVersion.h"
#include "platform/mfc/Afx.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int32_t XPL_MAJOR = 112;
inline constexpr int32_t XPL_MINOR = 1;
inline constexpr size_t XPL_HEADER_SIZE = 72;
inline constexpr size_t XPL_HEADER_SIZE_105_1 = 64;
// Major, minor and the magic before them: what the version dispatch reads first.
inline constexpr size_t XPL_VERSION_PREFIX_SIZE = 12;

struct XPLHeader {
    int32_t nMajor = XPL_MAJOR;
    int32_t nMinor = XPL_MINOR;
    int32_t nExtensionLength = 0;
    // 0 in versions without a title-format block.
    uint32_t nFormatBlockLength = 0;
    uint32_t nSongBlockLength = 0;
    int32_t nCount = 0;
    int32_t nGrouped = 0;
    int32_t nPlayedIndex = -1;
    int64_t nPosition = 0;
    float fPitch = 1.0f;
    bool bPaused = false;
    bool bRepeat = false;
    int32_t nPlayAsNextIndex = -1;
    int32_t nSelectionIndex = -1;
    int32_t nScrollPosition = 0;
};

// The record version of a (major, minor) pair; none for a version without a parser.
std::optional<SongRecordVersion> XPL_RecordVersion(int32_t major, int32_t minor);
// "%d_%d" of major and minor, as the backups are named.
CString XPL_VersionText(int32_t major, int32_t minor);

size_t XPL_HeaderSize(SongRecordVersion version);
bool XPL_HasFormatBlock(SongRecordVersion version);

// Decodes the header of the version from bytes of at least XPL_HeaderSize;
// false when the magic is not "XPL" or the version is another.
bool XPL_DecodeHeader(const BYTE* bytes, SongRecordVersion version, XPLHeader& header);
// The 72 bytes of a 112.1 header; the padding is written as zeros.
std::string XPL_EncodeHeader(const XPLHeader& header);
