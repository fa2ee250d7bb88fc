/*
 * Recognises an APE tag footer and works out from it how far the whole tag reaches, reading its
 * numbers as little-endian.
 */
#include "platform/audiolib/formats/ApeTag.h"

#include <cstring>

namespace {

constexpr uint32_t kHasHeader = 0x80000000;

uint32_t LittleEndian(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool IsApeVersion(const unsigned char* bytes)
{
    const uint32_t version = LittleEndian(bytes);
    return version == 1000 || version == 2000;
}

uint64_t ApeTagLength(const unsigned char footer[kApeFooterSize])
{
    if (std::memcmp(footer, kApePreamble, kApePreambleSize) != 0 || !IsApeVersion(footer + 8))
        return 0;
    // The size counts the items and the footer; a header comes on top.
    const uint32_t size = LittleEndian(footer + 12);
    // The size includes the footer, so a smaller value cannot be valid.
    if (size < kApeFooterSize)
        return 0;
    // A size of 100 gives 132 with the header flag set, otherwise 100.
    return uint64_t{size} + (LittleEndian(footer + 20) & kHasHeader ? kApeFooterSize : 0);
}
