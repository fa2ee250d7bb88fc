/*
 * Turns one audio track into float stereo frames, reading it sector by sector through cdparanoia.
 * Open takes the device out of the disc, builds the drive and the reader on it and places the
 * reader at the track's start. Read copies from a buffer of one sector and refills it when it runs
 * out, while Seek moves the reader and empties that buffer. A read error is noted on the way and
 * waits until TakeReadError collects it.
 */
#include "platform/audiolib/cd/CdSource.h"

#include "platform/audiolib/cd/BassCd.h"
#include "platform/audiolib/cd/CdioLibrary.h"

#include <algorithm>

namespace audiolib {

namespace {

// The reader reports through a callback without a context: the source being
// read is known per thread.
thread_local bool t_readError = false;

void OnParanoia(long, paranoia_cb_mode_t mode)
{
    // Runs inside the read call on the same thread, so the flag that Read cleared just before
    // belongs to the sector being read.
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP)
        t_readError = true;
}

// Retries of one sector before the reader gives up on it.
constexpr int kRetries = 20;

}  // namespace

std::unique_ptr<CdSource> CdSource::Open(std::unique_ptr<CdDisc> disc, DWORD track, int& error)
{
    if (track >= disc->Tracks()) {
        error = BASS_ERROR_CDTRACK;
        return nullptr;
    }
    if (!disc->IsAudio(track)) {
        error = BASS_ERROR_NOTAUDIO;
        return nullptr;
    }
    // A disc is only opened through the library.
    const CdioLibrary* cd = GetCdioLibrary();
    std::unique_ptr<CdSource> source(new CdSource);
    source->m_first = disc->FirstSector(track);
    source->m_sectors = disc->Sectors(track);
    // The device has to be released before the disc is moved on the next line. The disc is still
    // kept, as its alias folder must last while the drive reads.
    source->m_drive = cd->cdio_cddap_identify_cdio(disc->Release(), CDDA_MESSAGE_FORGETIT, nullptr);
    source->m_disc = std::move(disc);
    if (!source->m_drive || source->m_sectors == 0) {
        error = BASS_ERROR_CDTRACK;
        return nullptr;
    }
    if (cd->cdio_cddap_open(source->m_drive) != 0 || !(source->m_paranoia = cd->cdio_paranoia_init(source->m_drive))) {
        error = BASS_ERROR_CDTRACK;
        return nullptr;
    }
    // Full correction, but a sector that stays unreadable is skipped rather than retried for ever.
    cd->cdio_paranoia_modeset(source->m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    cd->cdio_paranoia_seek(source->m_paranoia, source->m_first, SEEK_SET);
    source->m_format.rate = 44100;
    source->m_format.channels = 2;
    source->m_format.ctype = BASS_CTYPE_STREAM_CD;
    return source;
}

CdSource::~CdSource()
{
    // The reader works on the drive, so it goes first. The disc, a member, is destroyed after
    // both.
    if (m_paranoia)
        GetCdioLibrary()->cdio_paranoia_free(m_paranoia);
    if (m_drive)
        GetCdioLibrary()->cdio_cddap_close(m_drive);
}

size_t CdSource::Read(float* out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        // The buffer holds interleaved pairs, so half its size is its length in frames. Empty at
        // first and after a seek, it makes this test true and loads a sector.
        if (m_bufferPos >= m_buffer.size() / 2) {
            if (m_sector >= m_sectors)
                break;
            t_readError = false;
            const int16_t* samples = GetCdioLibrary()->cdio_paranoia_read_limited(m_paranoia, OnParanoia, kRetries);
            // Until it is collected, the first bad sector is kept and later ones are not recorded.
            if (t_readError && !m_readError) {
                m_readError = true;
                m_errorSector = m_sector;
            }
            ++m_sector;
            // Filled with silence first, so a sector for which the reader returns nothing still
            // takes up its 588 frames and the position stays right.
            m_buffer.assign(CdDisc::kFramesPerSector * 2, 0.0f);
            if (samples)
                for (size_t i = 0; i < m_buffer.size(); ++i)
                    m_buffer[i] = samples[i] / 32768.0f;
            m_bufferPos = 0;
        }
        const size_t take = std::min(frames - done, m_buffer.size() / 2 - m_bufferPos);
        std::copy_n(m_buffer.data() + m_bufferPos * 2, take * 2, out + done * 2);
        m_bufferPos += take;
        done += take;
    }
    return done;
}

bool CdSource::Seek(QWORD frame)
{
    // The very end is allowed: it leaves no sector to read, and AtEnd is then true.
    if (frame > Length())
        return false;
    m_sector = static_cast<DWORD>(frame / CdDisc::kFramesPerSector);
    GetCdioLibrary()->cdio_paranoia_seek(m_paranoia, m_first + static_cast<int32_t>(m_sector), SEEK_SET);
    m_buffer.clear();
    m_bufferPos = 0;
    // Read the sector the frame lies in and start inside it.
    const size_t skip = frame % CdDisc::kFramesPerSector;
    if (skip) {
        // Frame 1000 lies in sector 1, 412 frames in: these are read and dropped, and the next
        // Read begins at frame 1000.
        std::vector<float> discard(skip * 2);
        Read(discard.data(), skip);
    }
    return true;
}

bool CdSource::TakeReadError(DWORD& sector)
{
    if (!m_readError)
        return false;
    m_readError = false;
    sector = m_errorSector;
    return true;
}

}  // namespace audiolib
