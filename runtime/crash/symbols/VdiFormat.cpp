/*
 * Checks the debug files' header and assembles their fields byte by byte, so neither alignment nor
 * host byte order matters.
 */
#include "runtime/crash/symbols/VdiFormat.h"

#include <cstring>

namespace VdiFormat {

bool CheckHeader(const uint8_t* block, size_t size, const char* magic)
{
    const size_t magicLength = std::strlen(magic);
    if (size < kHeaderSize || block[0] != '[' || block[3] != '|')
        return false;
    const uint8_t high = block[4], low = block[5];
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return false;
    // "01" gives 0 * 10 + 1 = 1 and passes; "02" is refused.
    if ((high - '0') * 10 + (low - '0') > kMaxVersion)
        return false;
    return std::memcmp(block + 6, magic, magicLength) == 0;
}

uint32_t ReadU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

size_t FindSymbolBlock(const uint8_t* file, size_t size)
{
    const size_t prefixLength = std::strlen(kRulesPrefix);
    if (size < kHeaderSize + 8 || std::memcmp(file + 6, kRulesPrefix, prefixLength) != 0)
        return 0;
    // A length field of 100 puts the symbol block at 172; the 64-bit sum keeps a huge length from
    // wrapping to a small offset.
    const uint64_t offset = 72 + static_cast<uint64_t>(ReadU32(file + 64));
    return offset < size ? static_cast<size_t>(offset) : size;
}

}  // namespace VdiFormat
