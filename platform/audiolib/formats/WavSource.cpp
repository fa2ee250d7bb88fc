/*
 * Decodes WAVE files by having libsndfile read a Reader through its virtual I/O callbacks. Open
 * checks the first 12 bytes, opens the file, then checks the detected type, rate and channel count
 * before it fills in the format and length. HasFormatChunk serves only to pick the error code
 * after a failed open. Read and Seek share m_ended, which a short read sets and a successful seek
 * clears.
 */
#include "platform/audiolib/formats/WavSource.h"

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/formats/SndfileLibrary.h"

#include <cstdio>
#include <cstring>

namespace audiolib {

namespace {

sf_count_t Size(void* handle)
{
    return static_cast<Reader*>(handle)->Size();
}

sf_count_t SeekBytes(sf_count_t offset, int whence, void* handle)
{
    Reader* reader = static_cast<Reader*>(handle);
    // libsndfile wants the new position back, not a success flag.
    if (!reader->Seek(offset, whence))
        return -1;
    return reader->Tell();
}

sf_count_t ReadBytes(void* buffer, sf_count_t count, void* handle)
{
    return static_cast<sf_count_t>(static_cast<Reader*>(handle)->Read(buffer, static_cast<size_t>(count)));
}

// Fills the write slot of SF_VIRTUAL_IO; Open uses SFM_READ, so there is nothing to store.
sf_count_t WriteNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* handle)
{
    return static_cast<Reader*>(handle)->Tell();
}

uint32_t Le32(const uint8_t* p)
{
    // The top byte is widened first, since 128 or more shifted by 24 would not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// True when a complete 'fmt ' chunk with a channel count and a rate lies
// among the first chunks, each checked against the bytes really there.
bool HasFormatChunk(const Reader& reader)
{
    // The first chunk follows the 12 bytes of RIFF id, size and WAVE id. The limit of 64 chunks
    // bounds the walk whatever the sizes say.
    int64_t offset = 12;
    for (int chunk = 0; chunk < 64 && offset + 8 <= reader.Size(); ++chunk) {
        uint8_t head[8];
        if (reader.ReadAt(offset, head, sizeof head) != sizeof head)
            return false;
        const uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (size < sizeof format || reader.ReadAt(offset + 8, format, sizeof format) != sizeof format)
                return false;
            const unsigned channels = format[2] | (format[3] << 8);
            return channels > 0 && Le32(format + 4) > 0;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        offset += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

// ReadAt leaves the current position alone, so the decoder opened afterwards starts where the
// reader already stood.
bool WavSource::Looks(const Reader& reader)
{
    char head[12];
    if (reader.ReadAt(0, head, sizeof head) != sizeof head)
        return false;
    return (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0)
        && std::memcmp(head + 8, "WAVE", 4) == 0;
}

std::unique_ptr<Source> WavSource::Open(std::unique_ptr<Reader> reader, int& error)
{
    // libsndfile reads many formats; only WAVE files are handed to it.
    if (!Looks(*reader)) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    const SndfileLibrary* const sndfile = GetSndfileLibrary();
    if (!sndfile) {
        error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    std::unique_ptr<WavSource> source(new WavSource);
    source->m_sndfile = sndfile;
    source->m_reader = std::move(reader);
    SF_VIRTUAL_IO io {Size, SeekBytes, ReadBytes, WriteNothing, Tell};
    SF_INFO info {};
    source->m_file = sndfile->sf_open_virtual(&io, SFM_READ, &info, source->m_reader.get());
    if (!source->m_file) {
        // A well-formed WAVE file of an encoding we cannot decode is an
        // unsupported format; anything else is not a usable file at all.
        error = HasFormatChunk(*source->m_reader) ? BASS_ERROR_FORMAT : BASS_ERROR_FILEFORM;
        return nullptr;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_RF64
        && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAVEX) {
        // m_file is open by now; dropping source closes it through the destructor.
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    if (info.samplerate <= 0 || info.channels < 1 || info.channels > 8) {
        error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    // Integer samples come out at full scale (a 16-bit 32767 is 1.0 less one step).
    sndfile->sf_command(source->m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    source->m_format.rate = static_cast<DWORD>(info.samplerate);
    source->m_format.channels = static_cast<DWORD>(info.channels);
    source->m_format.ctype = BASS_CTYPE_STREAM_WAV;
    source->m_length = info.frames > 0 ? static_cast<QWORD>(info.frames) : 0;
    return source;
}

WavSource::~WavSource()
{
    // Still null when sf_open_virtual failed. The Reader outlives this call, as members go after
    // the destructor body.
    if (m_file)
        m_sndfile->sf_close(m_file);
}

size_t WavSource::Read(float* out, size_t frames)
{
    if (m_ended)
        return 0;
    const sf_count_t got = m_sndfile->sf_readf_float(m_file, out, static_cast<sf_count_t>(frames));
    // A read that takes exactly the last frames is not short, so the end shows only on the next
    // call, which returns 0.
    if (got < static_cast<sf_count_t>(frames))
        m_ended = true;
    return got > 0 ? static_cast<size_t>(got) : 0;
}

bool WavSource::Seek(QWORD frame)
{
    if (m_sndfile->sf_seek(m_file, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
        return false;
    m_ended = false;
    return true;
}

}  // namespace audiolib
