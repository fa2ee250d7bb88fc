/*
 * Serialises rule groups into bytes in two layouts, both keeping groups and rules in their given
 * order. Expanded writes the parts in full behind a table of group offsets. Compress passes
 * patterns and results through separate PartCompressor objects, whose memory of recent parts
 * carries over from group to group, so the output depends on the order of writing.
 */
#include "tools/vdi/RuleCompressor.h"

#include <algorithm>
#include <array>

namespace RuleCompressor {

namespace {

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class PartCompressor {
public:
    explicit PartCompressor(size_t unit) : m_unit(unit) {}

    void Write(const std::vector<uint8_t>& part, std::vector<uint8_t>& out)
    {
        const size_t units = part.size() / m_unit;
        size_t bestSource = 0, bestHead = 0, bestTail = 0;
        for (size_t source = 0; source < m_recent.size(); ++source) {
            const std::vector<uint8_t>& recent = m_recent[source];
            const size_t recentUnits = recent.size() / m_unit;
            size_t head = 0;
            while (head < 7 && head < units && head < recentUnits &&
                   std::equal(part.begin() + head * m_unit, part.begin() + (head + 1) * m_unit,
                              recent.begin() + head * m_unit))
                ++head;
            size_t tail = 0;
            // The tail counts only units the head has not taken, so they never overlap in either
            // part. The limit of 7 is what three bits can hold.
            while (tail < 7 && head + tail < units && head + tail < recentUnits &&
                   std::equal(part.end() - (tail + 1) * m_unit, part.end() - tail * m_unit,
                              recent.end() - (tail + 1) * m_unit))
                ++tail;
            if (head + tail > bestHead + bestTail) {
                bestSource = source;
                bestHead = head;
                bestTail = tail;
            }
        }
        const size_t literals = units - bestHead - bestTail;
        // Source 1, tail 2 and head 3 pack into 64 + 16 + 3 = 83.
        out.push_back(static_cast<uint8_t>(bestSource << 6 | bestTail << 3 | bestHead));
        // Adding one keeps a part that shares nothing from looking like the two zero bytes ending
        // a group. The literal count must not exceed 254 to fit.
        out.push_back(static_cast<uint8_t>(literals + 1));
        out.insert(out.end(), part.begin() + bestHead * m_unit, part.end() - bestTail * m_unit);
        // The oldest part moves to the front and is overwritten, so source 0 means the latest
        // part.
        std::rotate(m_recent.rbegin(), m_recent.rbegin() + 1, m_recent.rend());
        m_recent[0] = part;
    }

private:
    size_t m_unit;
    std::array<std::vector<uint8_t>, 4> m_recent;
};

}  // namespace

std::vector<uint8_t> Expanded(const std::vector<RuleGroup>& groups)
{
    std::vector<uint8_t> out((groups.size() + 1) * 4);
    for (size_t i = 0; i < groups.size(); ++i) {
        // Taken before the group's rules are appended, so it is their start. With two groups the
        // table is 12 bytes and the first offset is 12.
        PutU32(out, (i + 1) * 4, static_cast<uint32_t>(out.size()));
        for (const Rule& rule : groups[i].rules) {
            out.push_back(static_cast<uint8_t>(rule.pattern.size()));
            out.insert(out.end(), rule.pattern.begin(), rule.pattern.end());
            out.push_back(static_cast<uint8_t>(rule.result.size()));
            out.insert(out.end(), rule.result.begin(), rule.result.end());
        }
        out.push_back(0);
        out.push_back(0);
    }
    // The first slot, left free by the loop, receives the last group's offset.
    std::copy_n(out.begin() + groups.size() * 4, 4, out.begin());
    return out;
}

std::vector<uint8_t> Compress(const std::vector<RuleGroup>& groups)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(groups.size())};
    // Patterns are matched in steps of two bytes, so their size must be even; results go byte by
    // byte.
    PartCompressor patterns(2), results(1);
    for (const RuleGroup& group : groups) {
        for (const Rule& rule : group.rules) {
            patterns.Write(rule.pattern, out);
            results.Write(rule.result, out);
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

}  // namespace RuleCompressor
