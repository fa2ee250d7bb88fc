#include "platform/audiolib/formats/WmaSource.h"

#include "platform/audiolib/formats/BassWma.h"
#include "platform/audiolib/formats/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>

namespace audiolib {

namespace {

constexpr int kIoBuffer = 32768;

int ReadPacket(void* handle, uint8_t* buffer, int size)
{
    const size_t got = static_cast<Reader*>(handle)->Read(buffer, static_cast<size_t>(size));
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t SeekStream(void* handle, int64_t offset, int whence)
{
    Reader* reader = static_cast<Reader*>(handle);
    if (whence == AVSEEK_SIZE)
        return reader->Size();
    if (!reader->Seek(offset, whence & ~AVSEEK_FORCE))
        return -1;
    return reader->Tell();
}

bool IsWmaCodec(AVCodecID id)
{
    return id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO
        || id == AV_CODEC_ID_WMALOSSLESS || id == AV_CODEC_ID_WMAVOICE;
}

// Objects of the ASF header: a 16-byte identifier and a 64-bit little-endian size.
const uint8_t kHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kContentEncryption[16] = {0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11,
                                        0xB4, 0xB7, 0x00, 0xC0, 0x4F, 0xB6, 0xF2, 0xCB};
const uint8_t kExtendedContentEncryption[16] = {0x14, 0xE6, 0x8A, 0x29, 0x22, 0x26, 0x17, 0x4C,
                                                0xB9, 0x35, 0xDA, 0xE0, 0x7E, 0xE9, 0x28, 0x9C};

uint64_t Le64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool WmaSource::IsProtected(const Reader& reader)
{
    uint8_t head[30];
    if (reader.ReadAt(0, head, sizeof head) != sizeof head || std::memcmp(head, kHeaderObject, 16) != 0)
        return false;
    const uint64_t headerSize = Le64(head + 16);
    // Walk the header's children, each checked against the header's bounds.
    uint64_t offset = 30;
    while (offset + 24 <= headerSize) {
        uint8_t child[24];
        if (reader.ReadAt(static_cast<int64_t>(offset), child, sizeof child) != sizeof child)
            return false;
        if (std::memcmp(child, kContentEncryption, 16) == 0 || std::memcmp(child, kExtendedContentEncryption, 16) == 0)
            return true;
        const uint64_t size = Le64(child + 16);
        if (size < 24 || size > headerSize - offset)
            return false;
        offset += size;
    }
    return false;
}

std::unique_ptr<Source> WmaSource::Open(std::unique_ptr<Reader> reader, int& error)
{
    if (IsProtected(*reader)) {
        error = BASS_ERROR_WMA_LICENSE;
        return nullptr;
    }
    // Without FFmpeg the decoding modules are missing.
    const FfmpegLibrary* const ff = GetFfmpegLibrary();
    if (!ff) {
        error = BASS_ERROR_WMA;
        return nullptr;
    }
    std::unique_ptr<WmaSource> source(new WmaSource(*ff));
    source->m_reader = std::move(reader);
    uint8_t* buffer = static_cast<uint8_t*>(ff->av_malloc(kIoBuffer));
    source->m_io = buffer ? ff->avio_alloc_context(buffer, kIoBuffer, 0, source->m_reader.get(), ReadPacket, nullptr,
                                               SeekStream)
                          : nullptr;
    source->m_format_ctx = ff->avformat_alloc_context();
    if (!source->m_io || !source->m_format_ctx) {
        if (!source->m_io)
            ff->av_free(buffer);
        error = BASS_ERROR_MEM;
        return nullptr;
    }
    source->m_format_ctx->pb = source->m_io;
    source->m_format_ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Without FFmpeg's ASF reader the decoding modules are missing.
    const AVInputFormat* asf = ff->av_find_input_format("asf");
    if (!asf) {
        error = BASS_ERROR_WMA;
        return nullptr;
    }
    if (ff->avformat_open_input(&source->m_format_ctx, nullptr, asf, nullptr) < 0) {
        // avformat_open_input frees the context on failure.
        source->m_format_ctx = nullptr;
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    if (ff->avformat_find_stream_info(source->m_format_ctx, nullptr) < 0) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    source->m_stream = ff->av_find_best_stream(source->m_format_ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (source->m_stream < 0) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    const AVStream* stream = source->m_format_ctx->streams[source->m_stream];
    const AVCodec* codec = ff->avcodec_find_decoder(stream->codecpar->codec_id);
    if (!IsWmaCodec(stream->codecpar->codec_id) || !codec) {
        error = BASS_ERROR_WMA_CODEC;
        return nullptr;
    }
    source->m_codec = ff->avcodec_alloc_context3(codec);
    source->m_packet = ff->av_packet_alloc();
    source->m_frame = ff->av_frame_alloc();
    if (!source->m_codec || !source->m_packet || !source->m_frame) {
        error = BASS_ERROR_MEM;
        return nullptr;
    }
    if (ff->avcodec_parameters_to_context(source->m_codec, stream->codecpar) < 0
        || ff->avcodec_open2(source->m_codec, codec, nullptr) < 0) {
        error = BASS_ERROR_WMA_CODEC;
        return nullptr;
    }
    const int rate = source->m_codec->sample_rate;
    const int channels = source->m_codec->ch_layout.nb_channels;
    if (rate <= 0 || rate > 192000 || channels < 1 || channels > 8) {
        error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    source->m_format.rate = static_cast<DWORD>(rate);
    source->m_format.channels = static_cast<DWORD>(channels);
    source->m_format.ctype = BASS_CTYPE_STREAM_WMA;
    if (stream->duration > 0)
        source->m_length = static_cast<QWORD>(ff->av_rescale_q(stream->duration, stream->time_base, AVRational {1, rate}));
    else if (source->m_format_ctx->duration > 0)
        source->m_length = static_cast<QWORD>(ff->av_rescale(source->m_format_ctx->duration, rate, AV_TIME_BASE));
    return source;
}

WmaSource::~WmaSource()
{
    m_ff.av_frame_free(&m_frame);
    m_ff.av_packet_free(&m_packet);
    m_ff.avcodec_free_context(&m_codec);
    if (m_format_ctx)
        m_ff.avformat_close_input(&m_format_ctx);
    if (m_io) {
        m_ff.av_freep(&m_io->buffer);
        m_ff.avio_context_free(&m_io);
    }
}

bool WmaSource::Decode()
{
    for (;;) {
        const int received = m_ff.avcodec_receive_frame(m_codec, m_frame);
        if (received == 0)
            break;
        if (received == AVERROR_EOF || (received != AVERROR(EAGAIN)))
            return false;
        if (m_draining)
            return false;
        if (m_ff.av_read_frame(m_format_ctx, m_packet) < 0) {
            m_draining = true;
            m_ff.avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream)
            m_ff.avcodec_send_packet(m_codec, m_packet);  // a broken packet is skipped
        m_ff.av_packet_unref(m_packet);
    }
    const DWORD channels = m_format.channels;
    const int count = m_frame->nb_samples;
    if (m_frame->ch_layout.nb_channels != static_cast<int>(channels) || count <= 0) {
        m_ff.av_frame_unref(m_frame);
        return count <= 0;
    }
    m_pending.resize(static_cast<size_t>(count) * channels);
    m_pendingPos = 0;
    const AVStream* stream = m_format_ctx->streams[m_stream];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    m_pendingStart = m_frame->best_effort_timestamp == AV_NOPTS_VALUE
        ? -1
        : m_ff.av_rescale_q(m_frame->best_effort_timestamp - start, stream->time_base,
                       AVRational {1, static_cast<int>(m_format.rate)});
    const auto format = static_cast<AVSampleFormat>(m_frame->format);
    for (int i = 0; i < count; ++i)
        for (DWORD c = 0; c < channels; ++c) {
            const bool planar = m_ff.av_sample_fmt_is_planar(format);
            const uint8_t* data = planar ? m_frame->extended_data[c] : m_frame->extended_data[0];
            const size_t index = planar ? static_cast<size_t>(i) : static_cast<size_t>(i) * channels + c;
            float value = 0;
            switch (m_ff.av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_FLT:
                value = reinterpret_cast<const float*>(data)[index];
                break;
            case AV_SAMPLE_FMT_S16:
                value = reinterpret_cast<const int16_t*>(data)[index] / 32768.0f;
                break;
            case AV_SAMPLE_FMT_S32:
                value = static_cast<float>(reinterpret_cast<const int32_t*>(data)[index] / 2147483648.0);
                break;
            default:
                break;
            }
            m_pending[static_cast<size_t>(i) * channels + c] = value;
        }
    m_ff.av_frame_unref(m_frame);
    return true;
}

size_t WmaSource::Read(float* out, size_t frames)
{
    const DWORD channels = m_format.channels;
    size_t done = 0;
    while (done < frames && !m_ended) {
        const size_t pendingFrames = m_pending.size() / channels - m_pendingPos;
        if (pendingFrames == 0) {
            if (!Decode())
                m_ended = true;
            continue;
        }
        const size_t skip = static_cast<size_t>(std::min<QWORD>(m_skip, pendingFrames));
        m_skip -= skip;
        m_pendingPos += skip;
        const size_t take = std::min(frames - done, pendingFrames - skip);
        std::copy_n(m_pending.data() + m_pendingPos * channels, take * channels, out + done * channels);
        m_pendingPos += take;
        done += take;
    }
    return done;
}

bool WmaSource::Seek(QWORD frame)
{
    const AVStream* stream = m_format_ctx->streams[m_stream];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t target = start
        + m_ff.av_rescale_q(static_cast<int64_t>(frame), AVRational {1, static_cast<int>(m_format.rate)}, stream->time_base);
    if (m_ff.av_seek_frame(m_format_ctx, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    m_ff.avcodec_flush_buffers(m_codec);
    m_pending.clear();
    m_pendingPos = 0;
    m_ended = false;
    m_draining = false;
    // The demuxer lands on a packet at or before the target; decode from
    // there and drop what lies before it, so that seeking is sample-accurate.
    m_skip = 0;
    if (!Decode()) {
        m_ended = true;
        return true;
    }
    if (m_pendingStart >= 0 && m_pendingStart < static_cast<int64_t>(frame))
        m_skip = frame - static_cast<QWORD>(m_pendingStart);
    return true;
}

}  // namespace audiolib
