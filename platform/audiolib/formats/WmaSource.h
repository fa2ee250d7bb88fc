#pragma once
// Windows Media Audio through FFmpeg's ASF demuxer and WMA decoders, and
// nothing else of FFmpeg: only WMA codecs in ASF files are opened.

#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace audiolib {

struct FfmpegLibrary;

class WmaSource : public Source {
public:
    static std::unique_ptr<Source> Open(std::unique_ptr<Reader> reader, int& error);
    ~WmaSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }
    QWORD Length() const override { return m_length; }
    bool Seek(QWORD frame) override;

private:
    explicit WmaSource(const FfmpegLibrary& ff) : m_ff(ff) {}
    // True when the ASF header holds a content-encryption object.
    static bool IsProtected(const Reader& reader);
    bool Decode();  // the next frame into m_pending; false at the end

    const FfmpegLibrary& m_ff;
    std::unique_ptr<Reader> m_reader;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format_ctx = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    QWORD m_length = 0;
    bool m_ended = false;
    bool m_draining = false;
    QWORD m_skip = 0;  // frames still to drop after a seek
    std::vector<float> m_pending;
    size_t m_pendingPos = 0;     // in frames
    int64_t m_pendingStart = -1;  // frame number of the first pending frame, -1 unknown
};

}  // namespace audiolib
