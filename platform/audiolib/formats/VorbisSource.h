/*
 * Decodes Ogg Vorbis from a Reader into float frames; objects come only from Open, which returns
 * null and sets error on failure.
 */
#pragma once
// Ogg Vorbis through libvorbisfile.

#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>

struct OggVorbis_File;

namespace audiolib {

class VorbisSource : public Source {
public:
    static std::unique_ptr<Source> Open(std::unique_ptr<Reader> reader, int& error);
    ~VorbisSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }
    QWORD Length() const override { return m_length; }
    bool Seek(QWORD frame) override;

private:
    VorbisSource() = default;

    std::unique_ptr<Reader> m_reader;
    std::unique_ptr<OggVorbis_File> m_file;
    // Set once ov_open_callbacks succeeds; only then does the destructor call ov_clear.
    bool m_open = false;
    QWORD m_length = 0;
    bool m_ended = false;
};

}  // namespace audiolib
