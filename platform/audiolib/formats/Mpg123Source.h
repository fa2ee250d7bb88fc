#pragma once
// MPEG audio layers 1 to 3 through libmpg123, gapless, with the exact length
// from a scan of the frames.

#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>

struct mpg123_handle_struct;

namespace audiolib {

class Mpg123Source : public Source {
public:
    static std::unique_ptr<Source> Open(std::unique_ptr<Reader> reader, int& error);
    // The format and length Open would give a file whose first frame is a
    // LAME Info frame, read from that frame alone: the decoder sets up its
    // tables anew for each file it opens, a large share of a list's load.
    // False, with nothing set, for any other file.
    static bool Measure(const Reader& reader, SourceFormat& format, QWORD& length);
    ~Mpg123Source() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }
    QWORD Length() const override { return m_length; }
    bool Seek(QWORD frame) override;

private:
    Mpg123Source() = default;

    std::unique_ptr<Reader> m_reader;
    mpg123_handle_struct* m_handle = nullptr;
    QWORD m_length = 0;
    bool m_seekable = false;  // whether the handle reads m_reader with seeks
    bool m_ended = false;
};

}  // namespace audiolib
