#include "platform/audiolib/formats/Mpg123Source.h"

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/formats/LameInfoFrame.h"
#include "platform/audiolib/formats/Mpg123Library.h"
#include "platform/audiolib/formats/Mpg123Reader.h"
#include "platform/audiolib/formats/MpegAudioStart.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace audiolib {

namespace {

// The largest frame of layer 3 (320 kbit/s at 32 kHz, or 160 at 8 kHz).
constexpr size_t kMaxLayer3Frame = 1441;
// Samples the decoder's own synthesis delays a song by, which gapless
// decoding takes off its start besides the encoder's delay.
constexpr int64_t kDecoderDelay = 529;

DWORD TypeOfLayer(int layer)
{
    switch (layer) {
    case 1:
        return BASS_CTYPE_STREAM_MP1;
    case 2:
        return BASS_CTYPE_STREAM_MP2;
    default:
        return BASS_CTYPE_STREAM_MP3;
    }
}

bool HasInfoFrame(mpg123_handle* mh)
{
    long delay = -1;
    double unused = 0;
    return GetMpg123Library()->mpg123_getstate(mh, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0;
}

// A new handle costs more than the file it probes (its decoder tables and
// buffers are set up and cleared): each thread keeps the last one it was
// done with for its next file, with the parameters that every file shares
// and the reader it reads through (each change of the reader resets it).
class SpareHandle {
public:
    ~SpareHandle()
    {
        if (m_handle)
            GetMpg123Library()->mpg123_delete(m_handle);
    }
    // Null when none is kept; seekable tells how the one kept reads.
    mpg123_handle* Take(bool& seekable)
    {
        seekable = m_seekable;
        return std::exchange(m_handle, nullptr);
    }
    // False when one is already kept.
    bool Keep(mpg123_handle* handle, bool seekable)
    {
        if (m_handle)
            return false;
        m_handle = handle;
        m_seekable = seekable;
        return true;
    }

private:
    mpg123_handle* m_handle = nullptr;
    bool m_seekable = false;
};

thread_local SpareHandle t_spare;

// A handle that reads through a Reader, seeking in it when seekable.
mpg123_handle* TakeHandle(const Mpg123Library& mpg, bool seekable)
{
    bool keptSeekable = false;
    mpg123_handle* mh = t_spare.Take(keptSeekable);
    if (mh && keptSeekable == seekable)
        return mh;
    if (!mh) {
        int result = MPG123_OK;
        mh = mpg.mpg123_new(nullptr, &result);
        if (!mh)
            return nullptr;
        // The tags are read by the song's own reader: the decoder steps over them
        // (a seek) rather than reading them too.
        mpg.mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2, 0);
    }
    if (!ReadThroughReader(mpg, mh, seekable)) {
        mpg.mpg123_delete(mh);
        return nullptr;
    }
    return mh;
}

// Starts the reader where the tag writer finds the audio, as past tags in a
// row with zero bytes between them the decoder's own search would miss it;
// anything else it is left to find as before. True for a song of one frame.
bool StartAtAudio(Reader& reader)
{
    // Through the read-ahead: the decoder goes on reading where the search ends.
    const ReadBytesAt read = [&reader](uint64_t at, unsigned char* bytes, size_t count) {
        return reader.Seek(static_cast<int64_t>(at), SEEK_SET) ? reader.Read(bytes, count) : 0;
    };
    const MpegAudioStart audio = FindMpegAudio(read, 0, static_cast<uint64_t>(reader.Size()));
    if (audio.found)
        reader.StartAt(static_cast<int64_t>(audio.at));
    return audio.found && audio.oneFrame;
}

void GiveBackHandle(const Mpg123Library& mpg, mpg123_handle* mh, bool seekable)
{
    mpg.mpg123_close(mh);
    if (!t_spare.Keep(mh, seekable))
        mpg.mpg123_delete(mh);
}

}  // namespace

std::unique_ptr<Source> Mpg123Source::Open(std::unique_ptr<Reader> reader, int& error)
{
    const Mpg123Library* mpg = GetMpg123Library();
    if (!mpg) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    std::unique_ptr<Mpg123Source> source(new Mpg123Source);
    source->m_reader = std::move(reader);
    // A seekable stream's first frame counts only with a frame header after
    // it: a song of one frame is read as a stream.
    const bool seekable = source->m_reader->Seekable() && !StartAtAudio(*source->m_reader);
    source->m_seekable = seekable;
    source->m_handle = TakeHandle(*mpg, seekable);
    if (!source->m_handle) {
        error = BASS_ERROR_MEM;
        return nullptr;
    }
    mpg123_handle* mh = source->m_handle;
    // Only float output, so that every rate and both channel layouts decode alike.
    mpg->mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg->mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg->mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg->mpg123_open_handle(mh, source->m_reader.get()) != MPG123_OK
        || mpg->mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1
        || channels > 2) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    // The format stays fixed from here on: a stream that changes it mid-way ends there.
    mpg->mpg123_format_none(mh);
    mpg->mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32);

    mpg123_frameinfo info {};
    mpg->mpg123_info(mh, &info);
    // A file is scanned for its exact length unless its Info frame (the one
    // that carries the encoder delay) already gives the frame count; a stream
    // of known size gets an estimate.
    if (seekable) {
        if (!HasInfoFrame(mh))
            mpg->mpg123_scan(mh);
    } else if (source->m_reader->Size() > 0)
        mpg->mpg123_set_filesize(mh, static_cast<off_t>(source->m_reader->Size()));
    const off_t length = mpg->mpg123_length(mh);
    source->m_length = length > 0 ? static_cast<QWORD>(length) : 0;
    source->m_format.rate = static_cast<DWORD>(rate);
    source->m_format.channels = static_cast<DWORD>(channels);
    source->m_format.ctype = TypeOfLayer(info.layer);
    return source;
}

bool Mpg123Source::Measure(const Reader& reader, SourceFormat& format, QWORD& length)
{
    // Open reads a stream, or a song of one frame, otherwise.
    if (!reader.Seekable())
        return false;
    const ReadBytesAt read = [&reader](uint64_t at, unsigned char* bytes, size_t count) {
        return reader.ReadAt(static_cast<int64_t>(at), bytes, count);
    };
    const MpegAudioStart audio = FindMpegAudio(read, 0, static_cast<uint64_t>(reader.Size()));
    unsigned char frame[kMaxLayer3Frame];
    if (!audio.found || audio.oneFrame || read(audio.at, frame, 4) != 4)
        return false;
    const std::optional<MpegFrameHeader> header = ParseMpegFrameHeader(frame);
    if (!header || header->layer != 3 || header->length > sizeof frame
        || read(audio.at, frame, header->length) != header->length)
        return false;
    const std::optional<LameInfo> info = ReadLameInfo({frame, header->length}, *header);
    if (!info)
        return false;
    // As the decoder cuts a gapless song: the delays off its start; the
    // padding off its end, or the decoder's delay when that is longer.
    const int64_t samples = int64_t{info->frames} * (header->version == 3 ? 1152 : 576);
    const int64_t begin = info->delay + kDecoderDelay;
    const int64_t end = samples - info->padding + kDecoderDelay;
    const int64_t frames = (samples > end ? end : samples) - begin;
    if (frames <= 0)
        return false;
    format.rate = static_cast<DWORD>(header->sampleRate);
    format.channels = header->mono ? 1 : 2;
    format.ctype = BASS_CTYPE_STREAM_MP3;
    length = static_cast<QWORD>(frames);
    return true;
}

Mpg123Source::~Mpg123Source()
{
    if (m_handle)
        GiveBackHandle(*GetMpg123Library(), m_handle, m_seekable);
}

size_t Mpg123Source::Read(float* out, size_t frames)
{
    const size_t frameBytes = sizeof(float) * m_format.channels;
    size_t done = 0;
    while (done < frames && !m_ended) {
        size_t bytes = 0;
        const int result = GetMpg123Library()->mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out + done * m_format.channels),
                                       (frames - done) * frameBytes, &bytes);
        done += bytes / frameBytes;
        // A broken frame is skipped by the decoder itself; anything it cannot
        // go on from (the end, a format change, a hard error) ends the stream.
        if (result != MPG123_OK)
            m_ended = true;
        else if (bytes == 0)
            m_ended = true;
    }
    return done;
}

bool Mpg123Source::Seek(QWORD frame)
{
    if (GetMpg123Library()->mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) < 0)
        return false;
    m_ended = false;
    return true;
}

}  // namespace audiolib
