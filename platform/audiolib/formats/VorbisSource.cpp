/*
 * Decodes Ogg Vorbis by letting libvorbisfile pull its bytes from a Reader through C callbacks.
 * Open passes the Reader as the callback handle and keeps it in the source, so it lives as long as
 * the decoder state. Read turns the library's separate channel arrays into interleaved frames
 * until the data ends, an error comes or the layout changes; each of these sets m_ended, which a
 * successful Seek clears.
 */
#include "platform/audiolib/formats/VorbisSource.h"

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/formats/VorbisfileLibrary.h"

#include <cstdio>

namespace audiolib {

namespace {

size_t ReadBytes(void* buffer, size_t size, size_t count, void* handle)
{
    if (size == 0)
        return 0;
    // The result is in whole items, as with fread: 10 bytes read at size 4 count as 2.
    return static_cast<Reader*>(handle)->Read(buffer, size * count) / size;
}

int SeekBytes(void* handle, ogg_int64_t offset, int whence)
{
    return static_cast<Reader*>(handle)->Seek(offset, whence) ? 0 : -1;
}

long TellBytes(void* handle)
{
    return static_cast<long>(static_cast<Reader*>(handle)->Tell());
}

// A limit on consecutive holes, so that a file of nothing but broken pages ends.
constexpr int kMaxHoles = 64;

}  // namespace

std::unique_ptr<Source> VorbisSource::Open(std::unique_ptr<Reader> reader, int& error)
{
    const VorbisfileLibrary* vorbis = GetVorbisfileLibrary();
    if (!vorbis) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    std::unique_ptr<VorbisSource> source(new VorbisSource);
    source->m_reader = std::move(reader);
    source->m_file = std::make_unique<OggVorbis_File>();
    // Without seek and tell callbacks the library treats the input as a forward-only stream. The
    // close slot is null because m_reader owns the Reader.
    const ov_callbacks callbacks = source->m_reader->Seekable() ? ov_callbacks {ReadBytes, SeekBytes, nullptr, TellBytes}
                                                                : ov_callbacks {ReadBytes, nullptr, nullptr, nullptr};
    if (vorbis->ov_open_callbacks(source->m_reader.get(), source->m_file.get(), nullptr, 0, callbacks) != 0) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    // From here on an early return drops source, and its destructor runs ov_clear.
    source->m_open = true;
    const vorbis_info* info = vorbis->ov_info(source->m_file.get(), -1);
    if (!info || info->rate <= 0 || info->channels < 1 || info->channels > 8) {
        error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    source->m_format.rate = static_cast<DWORD>(info->rate);
    source->m_format.channels = static_cast<DWORD>(info->channels);
    source->m_format.ctype = BASS_CTYPE_STREAM_OGG;
    const ogg_int64_t total = vorbis->ov_pcm_total(source->m_file.get(), -1);
    // ov_pcm_total gives a negative code for input it cannot seek; that becomes 0, the unknown
    // length.
    source->m_length = total > 0 ? static_cast<QWORD>(total) : 0;
    return source;
}

VorbisSource::~VorbisSource()
{
    // This runs before the members are destroyed, so the Reader still exists while the library
    // lets go.
    if (m_open)
        GetVorbisfileLibrary()->ov_clear(m_file.get());
}

size_t VorbisSource::Read(float* out, size_t frames)
{
    const VorbisfileLibrary* vorbis = GetVorbisfileLibrary();
    const DWORD channels = m_format.channels;
    size_t done = 0;
    int holes = 0;
    while (done < frames && !m_ended) {
        float** pcm = nullptr;
        int section = 0;
        const long got = vorbis->ov_read_float(m_file.get(), &pcm, static_cast<int>(frames - done), &section);
        // Holes 1 to 63 within one call are skipped; the 64th falls through and, being negative,
        // ends the stream.
        if (got == OV_HOLE && ++holes < kMaxHoles)
            continue;
        if (got <= 0) {
            m_ended = true;
            break;
        }
        // A chained stream that changes its layout cannot go on in this channel.
        const vorbis_info* info = vorbis->ov_info(m_file.get(), section);
        if (!info || static_cast<DWORD>(info->channels) != channels
            || static_cast<DWORD>(info->rate) != m_format.rate) {
            m_ended = true;
            break;
        }
        // pcm holds one array per channel: in stereo with 10 frames done, frame 0 of channel 1
        // goes to out[21].
        for (long i = 0; i < got; ++i)
            for (DWORD c = 0; c < channels; ++c)
                out[(done + i) * channels + c] = pcm[c][i];
        done += static_cast<size_t>(got);
    }
    return done;
}

bool VorbisSource::Seek(QWORD frame)
{
    if (GetVorbisfileLibrary()->ov_pcm_seek(m_file.get(), static_cast<ogg_int64_t>(frame)) != 0)
        return false;
    m_ended = false;
    return true;
}

}  // namespace audiolib
