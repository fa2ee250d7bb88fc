/*
 * Turns a code address into a function name by walking packed tables in place. LoadDebugInfo maps
 * the file, finds the symbol block and has ParseDebugInfo check the sizes and set pointers into
 * it. LookupSymbol then counts through the deltas to a function index and steps through the name
 * table to that entry. LoadDebugInfo resets the load base, so Relocate has to come after it; the
 * table pointers hold until Free unmaps the file.
 */
#include "runtime/crash/symbols/DebugInfo.h"

#include "runtime/crash/symbols/VdiFormat.h"

#include <cstdio>

using VdiFormat::ReadU32;

namespace {

// Six 32-bit fields follow the 64-byte header: 64 + 6 * 4 = 88.
constexpr size_t kTablesOffset = 88;

}  // namespace

bool DebugInfo::LoadDebugInfo(const char* path)
{
    Free();
    if (!m_file.Open(path))
        return false;
    // A result equal to the file size leaves zero bytes, which the header check refuses unread.
    const size_t offset = VdiFormat::FindSymbolBlock(m_file.GetData(), m_file.GetSize());
    if (ParseDebugInfo(m_file.GetData() + offset, m_file.GetSize() - offset))
        return true;
    m_file.Close();
    return false;
}

bool DebugInfo::ParseDebugInfo(const uint8_t* block, size_t size)
{
    m_block = nullptr;
    if (!VdiFormat::CheckHeader(block, size, VdiFormat::kSymbolsMagic) || size < kTablesOffset)
        return false;
    // The field is 4 more than the table's size, so 20 means 16 bytes; a value below 4 would wrap
    // to a huge size.
    const uint32_t deltaField = ReadU32(block + 68);
    if (deltaField < 4)
        return false;
    const uint64_t deltaSize = deltaField - 4;
    const uint64_t classSize = ReadU32(block + 72);
    const uint64_t functionSize = ReadU32(block + 76);
    const uint64_t segmentCount = ReadU32(block + 80);
    const uint64_t end = kTablesOffset + deltaSize + classSize + functionSize + segmentCount * 8;
    if (end > size)
        return false;
    // Both name tables hold NUL-terminated entries; an unterminated last one
    // would let a lookup read past the table.
    if ((classSize && block[kTablesOffset + deltaSize + classSize - 1] != 0) ||
        (functionSize && block[kTablesOffset + deltaSize + classSize + functionSize - 1] != 0))
        return false;

    m_buildNumber = ReadU32(block + 64);
    m_base = ReadU32(block + 84);
    m_deltas = block + kTablesOffset;
    m_deltaSize = deltaSize;
    m_classes = reinterpret_cast<const char*>(m_deltas + deltaSize);
    m_classSize = classSize;
    m_functions = m_classes + classSize;
    m_functionSize = functionSize;
    m_segments = reinterpret_cast<const uint8_t*>(m_functions + functionSize);
    m_segmentCount = static_cast<uint32_t>(segmentCount);
    // Set last, so that IsLoaded turns true just when the tables are complete.
    m_block = block;
    return true;
}

void DebugInfo::Free()
{
    m_block = nullptr;
    m_loadBase = 0;
    m_file.Close();
}

bool DebugInfo::InSegment(uintptr_t address) const
{
    for (uint32_t i = 0; i < m_segmentCount; ++i) {
        const uintptr_t start = m_loadBase + ReadU32(m_segments + i * 8);
        const uintptr_t length = ReadU32(m_segments + i * 8 + 4);
        // Comparing the distance keeps start + length from overflowing.
        if (address >= start && address - start < length)
            return true;
    }
    return false;
}

// Steps over index terminators from the front; null when the table has fewer entries.
const char* DebugInfo::FunctionEntry(uint32_t index) const
{
    size_t at = 0;
    for (uint32_t i = 0; i < index; ++i) {
        while (at < m_functionSize && m_functions[at])
            ++at;
        if (++at >= m_functionSize)
            return nullptr;
    }
    return at < m_functionSize ? m_functions + at : nullptr;
}

const char* DebugInfo::ClassName(uint32_t index) const
{
    size_t at = 0;
    for (uint32_t i = 0; i < index; ++i) {
        while (at < m_classSize && m_classes[at])
            ++at;
        if (++at >= m_classSize)
            return nullptr;
    }
    return at < m_classSize ? m_classes + at : nullptr;
}

long DebugInfo::LookupSymbol(uintptr_t address, char* name, size_t nameSize) const
{
    if (!m_block || !InSegment(address))
        return -1;
    const uintptr_t base = m_loadBase + m_base;
    if (address < base)
        return -1;
    int64_t distance = static_cast<int64_t>(address - base);
    uint32_t index = 0;
    uint64_t delta = 0;
    size_t at = 0;
    // Each delta is one function's length. With deltas 16 and 128 (bytes 10 and 81 00 in hex),
    // distance 20 leaves 4, then -124, so index 1 holds the address and adding 128 back gives
    // offset 4.
    for (;;) {
        if (at >= m_deltaSize)
            return -1;
        // Big-endian 7-bit groups; every byte but the last has its high bit set.
        delta = 0;
        uint8_t byte;
        do {
            // Stops before a shift could reach the sign bit of the signed distance.
            if (at >= m_deltaSize || delta >> 56)
                return -1;
            byte = m_deltas[at++];
            delta = delta << 7 | (byte & 0x7F);
        } while (byte & 0x80);
        distance -= static_cast<int64_t>(delta);
        if (distance < 0)
            break;
        ++index;
    }
    const long offset = static_cast<long>(distance + static_cast<int64_t>(delta));

    const char* entry = FunctionEntry(index);
    if (!entry)
        return -1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(entry);
    if (bytes[0] == 0) {
        std::snprintf(name, nameSize, "(special)");
    } else if (bytes[0] < 32) {
        // The class index is base 128 with digits from 1, as a zero byte would end the entry:
        // bytes 1, 1 give 128 + 1 - 129 = 0, and 2, 1 give 128.
        const char* className = bytes[1] ? ClassName(bytes[0] * 128u + bytes[1] - 129u) : nullptr;
        if (!className)
            className = "?";
        // Testing bytes[1] first keeps the read of bytes[2] from passing the terminator.
        if (bytes[1] == 0 || bytes[2] == 0 || (bytes[2] > 2 && bytes[2] < 32))
            std::snprintf(name, nameSize, "%s%s%s%s", className, "::", "", "(special)");
        else if (bytes[2] == 1)
            std::snprintf(name, nameSize, "%s%s%s%s", className, "::", "", className);
        else if (bytes[2] == 2)
            std::snprintf(name, nameSize, "%s%s%s%s", className, "::", "~", className);
        else
            std::snprintf(name, nameSize, "%s%s%s%s", className, "::", "", entry + 2);
    } else {
        std::snprintf(name, nameSize, "%s", entry);
    }
    return offset;
}

bool LoadDebugResourceFile(const char* path, uint32_t* buildNumber)
{
    DebugInfo info;
    if (!info.LoadDebugInfo(path))
        return false;
    *buildNumber = info.GetBuildNumber();
    return true;
}
