#pragma once
// The bytes that differ between two pictures of one layout, as runs XORed into
// the pixels and the alpha channel: applied to either picture, the change
// gives the other. Pictures that differ little (a bar's level from the next,
// a skin's focused and unfocused panels) keep one picture whole and the
// change for the other.

#include "platform/imagelib/xImage.h"

#include <cstdint>
#include <optional>
#include <vector>

class CImageChange {
public:
    // None when the two differ in layout or carry a selection, which the change leaves alone.
    static std::optional<CImageChange> Between(const CxImage& from, const CxImage& to);

    // The image must have the layout of the two the change was made from.
    void ApplyTo(CxImage& image) const;

private:
    struct Run {
        uint32_t at;  // in its plane
        uint32_t length;
        bool alpha;
    };
    void AddRuns(const BYTE* from, const BYTE* to, size_t size, bool alpha);

    std::vector<Run> m_runs;
    std::vector<uint8_t> m_bytes;  // the runs' XORs one after the other
};
