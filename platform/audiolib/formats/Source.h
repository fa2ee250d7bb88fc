#pragma once
// One decoder behind the engine: it hands out interleaved float frames of its
// own rate and channel count. Every format has its own source; the engine
// does the rest (attributes, effects, resampling, mixing, syncs).

#include "platform/win32/Types.h"

#include <cstddef>

namespace audiolib {

struct SourceFormat {
    DWORD rate = 44100;
    DWORD channels = 2;
    // Bytes per sample of the channel's own format, in which positions and
    // sample data are counted: 2 (16-bit) unless the stream asked otherwise.
    DWORD bytesPerSample = 2;
    DWORD ctype = 0;
};

class Source {
public:
    virtual ~Source() = default;

    const SourceFormat& Format() const { return m_format; }

    // Up to frames frames into out. Fewer mean the end (AtEnd) or, for a
    // source fed from outside, that data is late.
    virtual size_t Read(float* out, size_t frames) = 0;
    virtual bool AtEnd() const = 0;
    // Length in frames; 0 when unknown.
    virtual QWORD Length() const { return 0; }
    virtual bool Seek(QWORD frame)
    {
        (void)frame;
        return false;
    }
    // Tag texts of the source (BASS_TAG_...), or null.
    virtual const char* Tags(DWORD kind)
    {
        (void)kind;
        return nullptr;
    }
    // True once for each new metadata block (BASS_TAG_META) since the last call.
    virtual bool TakeMetaChange() { return false; }
    // True once after a part of the medium could not be read, with where.
    virtual bool TakeReadError(DWORD& where)
    {
        (void)where;
        return false;
    }

protected:
    SourceFormat m_format;
};

}  // namespace audiolib
