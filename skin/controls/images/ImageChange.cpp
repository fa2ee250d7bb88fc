#include "skin/controls/images/ImageChange.h"

#include <cstring>

namespace {

// Bytes alike between two differing ones that still go into one run: a run
// costs more than a few XORs of zero.
constexpr size_t kJoinedGap = 16;

}  // namespace

std::optional<CImageChange> CImageChange::Between(const CxImage& from, const CxImage& to)
{
    if (!from.IsValid() || !from.HasSameLayout(to) || from.SelectionIsValid())
        return std::nullopt;
    CImageChange change;
    change.AddRuns(from.GetBits(), to.GetBits(), static_cast<size_t>(from.GetEffWidth()) * from.GetHeight(), false);
    if (from.AlphaIsValid())
        change.AddRuns(from.AlphaGetPointer(), to.AlphaGetPointer(),
                       static_cast<size_t>(from.GetWidth()) * from.GetHeight(), true);
    change.m_runs.shrink_to_fit();
    change.m_bytes.shrink_to_fit();
    return change;
}

void CImageChange::AddRuns(const BYTE* from, const BYTE* to, size_t size, bool alpha)
{
    for (size_t i = 0; i < size;) {
        // Alike stretches, most of two such pictures, are passed a word at a time.
        while (i + sizeof(uint64_t) <= size && std::memcmp(from + i, to + i, sizeof(uint64_t)) == 0)
            i += sizeof(uint64_t);
        while (i < size && from[i] == to[i])
            ++i;
        if (i == size)
            break;
        // The run ends before the first kJoinedGap alike bytes in a row.
        size_t end = i + 1;
        for (size_t alike = 0; end < size && alike < kJoinedGap; ++end)
            alike = from[end] == to[end] ? alike + 1 : 0;
        while (from[end - 1] == to[end - 1])
            --end;
        m_runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i), alpha});
        for (size_t k = i; k < end; ++k)
            m_bytes.push_back(static_cast<uint8_t>(from[k] ^ to[k]));
        i = end;
    }
}

void CImageChange::ApplyTo(CxImage& image) const
{
    BYTE* const bits = image.GetBits();
    BYTE* const alpha = image.AlphaGetPointer();
    const uint8_t* x = m_bytes.data();
    for (const Run& run : m_runs) {
        BYTE* plane = (run.alpha ? alpha : bits) + run.at;
        for (uint32_t k = 0; k < run.length; ++k)
            plane[k] ^= *x++;
    }
}
