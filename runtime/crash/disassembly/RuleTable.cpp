/*
 * Unpacks a compressed rule table into one block: a table of four-byte little-endian offsets, then
 * the groups it points to. Each group is a run of pattern and result pairs, each part led by its
 * length byte, and ends with two zero bytes. Parts are rebuilt from literals and pieces of recent
 * parts, read back from the output itself. Input that runs short or output that would overflow
 * ends the work with false, which may leave the output partly written.
 */
#include "runtime/crash/disassembly/RuleTable.h"

#include <cstring>

namespace RuleTable {

namespace {

// The last four expanded patterns or results, as places in the output.
struct Recent {
    // Index 0 is the newest. The pointers go past the length byte, into the output buffer, which
    // must stay in place.
    const uint8_t* bytes[4] = {};
    size_t lengths[4] = {};

    void Push(const uint8_t* at, size_t length)
    {
        for (int i = 3; i > 0; --i) {
            bytes[i] = bytes[i - 1];
            lengths[i] = lengths[i - 1];
        }
        bytes[0] = at;
        lengths[0] = length;
    }
};

class Expander {
public:
    Expander(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSpace)
        : m_in(in), m_inSize(inSize), m_out(out), m_outSpace(outSpace)
    {
    }

    bool Run(uint32_t* groupCount)
    {
        if (m_inSize < 1)
            return false;
        const uint32_t groups = m_in[m_inAt++];
        if (groups == 0)
            return false;
        // Entry 0 is for the root: with 2 groups the table takes 12 bytes, so group 1 starts at
        // offset 12.
        const size_t tableSize = (groups + 1) * 4;
        if (tableSize > m_outSpace)
            return false;
        m_outAt = tableSize;
        for (uint32_t group = 1; group <= groups; ++group) {
            WriteOffset(group, static_cast<uint32_t>(m_outAt));
            if (!ExpandGroup())
                return false;
        }
        // The root is the last group.
        std::memcpy(m_out, m_out + groups * 4, 4);
        *groupCount = groups;
        return true;
    }

    size_t GetExpandedSize() const { return m_outAt; }

private:
    bool ExpandGroup()
    {
        for (;;) {
            if (m_inAt + 2 > m_inSize)
                return false;
            // No part can be mistaken for this mark, as ExpandPart refuses a zero length byte.
            if (m_in[m_inAt] == 0 && m_in[m_inAt + 1] == 0) {
                m_inAt += 2;
                return Put(0) && Put(0);
            }
            if (!ExpandPart(m_patterns, 2) || !ExpandPart(m_results, 1))
                return false;
        }
    }

    // One part: a header h and a length L, giving (h & 7) units copied from
    // the start of a recent part, L - 1 literal units and ((h >> 3) & 7)
    // units from the end of the same recent part.
    bool ExpandPart(Recent& recent, size_t unit)
    {
        if (m_inAt + 2 > m_inSize)
            return false;
        const uint8_t header = m_in[m_inAt];
        const uint8_t literals = m_in[m_inAt + 1];
        m_inAt += 2;
        if (literals == 0)
            return false;
        // With unit 2, header 0x4A and length 3 give source 1 (the second newest), head 4,
        // literals 4 and tail 2, so the total is 10 and the source needs at least 6 bytes.
        const int source = (header >> 6) & 3;
        const size_t head = (header & 7) * unit;
        const size_t literalSize = (literals - 1u) * unit;
        const size_t tail = ((header >> 3) & 7) * unit;
        const size_t total = head + literalSize + tail;
        // The total must fit the single length byte written before the part.
        if (total > 255 || head + tail > recent.lengths[source] || m_inAt + literalSize > m_inSize)
            return false;
        if (!Put(static_cast<uint8_t>(total)) || m_outAt + total > m_outSpace)
            return false;
        uint8_t* start = m_out + m_outAt;
        const uint8_t* from = recent.bytes[source];
        // An empty recent part has no bytes at all, so copy only what is there.
        if (head)
            std::memcpy(start, from, head);
        if (literalSize)
            std::memcpy(start + head, m_in + m_inAt, literalSize);
        if (tail)
            std::memcpy(start + head + literalSize, from + recent.lengths[source] - tail, tail);
        m_inAt += literalSize;
        m_outAt += total;
        recent.Push(start, total);
        return true;
    }

    bool Put(uint8_t byte)
    {
        if (m_outAt >= m_outSpace)
            return false;
        m_out[m_outAt++] = byte;
        return true;
    }

    void WriteOffset(uint32_t entry, uint32_t offset)
    {
        for (int i = 0; i < 4; ++i)
            m_out[entry * 4 + i] = static_cast<uint8_t>(offset >> (8 * i));
    }

    const uint8_t* m_in;
    size_t m_inSize;
    size_t m_inAt = 0;
    uint8_t* m_out;
    size_t m_outSpace;
    size_t m_outAt = 0;
    // Not reset between groups, so a group may copy from the one before it.
    Recent m_patterns;
    Recent m_results;
};

}  // namespace

bool Expand(const uint8_t* compressed, size_t size, uint32_t expandedSize, uint8_t* out,
            size_t outSpace, uint32_t* groupCount)
{
    if (expandedSize > outSpace)
        return false;
    // The expected size is the writing limit, so a longer table fails while it is written and the
    // comparison after it catches a shorter one.
    Expander expander(compressed, size, out, expandedSize);
    return expander.Run(groupCount) && expander.GetExpandedSize() == expandedSize;
}

}  // namespace RuleTable
