/*
 * Pulls raw samples from a callback as Read asks for them and converts them to floats. SetHandle
 * has to come before the first Read, since the procedure is passed m_handle; once it returns the
 * end flag, later reads give 0 without calling it.
 */
#include "platform/audiolib/formats/UserSource.h"

#include <cstring>

namespace audiolib {

UserSource::UserSource(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* user)
    : m_proc(proc)
    , m_user(user)
{
    m_format.rate = freq;
    m_format.channels = chans;
    m_format.bytesPerSample = (flags & BASS_SAMPLE_FLOAT) ? 4 : (flags & BASS_SAMPLE_8BITS) ? 1 : 2;
    m_format.ctype = BASS_CTYPE_STREAM;
}

size_t UserSource::Read(float* out, size_t frames)
{
    if (m_ended || frames == 0)
        return 0;
    const size_t frameBytes = m_format.bytesPerSample * m_format.channels;
    const size_t want = frames * frameBytes;
    if (m_bytes.size() < want)
        m_bytes.resize(want);
    const DWORD result = m_proc(m_handle, m_bytes.data(), static_cast<DWORD>(want), m_user);
    // The end flag can come with a last block of data, which is still converted below.
    if (result & BASS_STREAMPROC_END)
        m_ended = true;
    // Never trust the procedure to stay inside the buffer it was given.
    size_t bytes = result & ~BASS_STREAMPROC_END;
    if (bytes > want)
        bytes = want;
    // Only whole frames count: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2.
    const size_t got = bytes / frameBytes;
    const size_t samples = got * m_format.channels;
    const uint8_t* data = m_bytes.data();
    switch (m_format.bytesPerSample) {
    case 1:
        // Unsigned bytes centre on 128: 0 becomes -1.0, 128 becomes 0 and 255 about 0.992.
        for (size_t i = 0; i < samples; ++i)
            out[i] = (static_cast<int>(data[i]) - 128) / 128.0f;
        break;
    case 2:
        for (size_t i = 0; i < samples; ++i) {
            int16_t s;
            std::memcpy(&s, data + 2 * i, 2);
            out[i] = s / 32768.0f;
        }
        break;
    default:
        std::memcpy(out, data, samples * sizeof(float));
        break;
    }
    return got;
}

}  // namespace audiolib
