#pragma once
// The common header of the two debug files: "[..|NN] Quorix-Dbg <kind>",
// 64 bytes, then little-endian 32-bit fields.

#include <cstddef>
#include <cstdint>

namespace VdiFormat {

constexpr size_t kHeaderSize = 64;
constexpr char kRulesMagic[] = "] Quorix-Dbg disasm module";
constexpr char kSymbolsMagic[] = "] Quorix-Dbg symbolic debug information";
// What marks a symbol file that carries a rule-table module in front.
constexpr char kRulesPrefix[] = "] Quorix-Dbg disasm";
constexpr int kMaxVersion = 1;

// The header's fixed characters, a version of at most 01 and the magic.
bool CheckHeader(const uint8_t* block, size_t size, const char* magic);

uint32_t ReadU32(const uint8_t* at);

// The offset of the symbol block inside a symbol file, skipping a leading
// rule-table module; the block may still be malformed. Returns size when
// the leading module's length runs past the end.
size_t FindSymbolBlock(const uint8_t* file, size_t size);

}  // namespace VdiFormat
