#pragma once
// RIFF WAVE files through libsndfile, opened with the first of them.

#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>

struct sf_private_tag;

namespace audiolib {

struct SndfileLibrary;

class WavSource : public Source {
public:
    // True when the bytes start as a WAVE file does, whatever follows.
    static bool Looks(const Reader& reader);
    static std::unique_ptr<Source> Open(std::unique_ptr<Reader> reader, int& error);
    ~WavSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }
    QWORD Length() const override { return m_length; }
    bool Seek(QWORD frame) override;

private:
    WavSource() = default;

    const SndfileLibrary* m_sndfile = nullptr;
    std::unique_ptr<Reader> m_reader;
    sf_private_tag* m_file = nullptr;
    QWORD m_length = 0;
    bool m_ended = false;
};

}  // namespace audiolib
