/*
 * Plays one source into the mixer's stereo output. Mix drives it all: it works in blocks, has
 * Render fetch source frames and convert them to the mix rate, and lets AddWithGain apply volume,
 * pan and slides. Positions count source frames, while slides and mix requests count output
 * frames, so values are scaled by m_freq / m_mixRate between the two. Events are only collected in
 * the caller's list, not called from here. A new position must go through ResetPipeline, or frames
 * read at the old place would still be heard.
 */
#include "platform/audiolib/engine/Channel.h"

#include "platform/audiolib/cd/BassCd.h"
#include "platform/audiolib/formats/ModuleSource.h"

#include <algorithm>
#include <cmath>

namespace audiolib {

Channel::Channel(DWORD handle, std::unique_ptr<Source> source, DWORD mixRate)
    : m_handle(handle)
    , m_source(std::move(source))
    , m_mixRate(mixRate)
    , m_freq(m_source->Format().rate)
{
    // A view into m_source, not a second owner; null unless the source is a module.
    m_module = dynamic_cast<ModuleSource*>(m_source.get());
    const DWORD channels = Format().channels;
    m_history.Reset(channels);
    // These buffers hold kBlock frames each, so Render must not be asked for more at once; Mix
    // cuts its requests to that size.
    m_in.resize(kBlock * channels);
    m_out.resize(kBlock * channels);
    m_stereo.resize(kBlock * 2);
}

DWORD Channel::State() const
{
    switch (m_state) {
    case Mode::Playing:
        return m_stalled ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
    case Mode::Paused:
        return BASS_ACTIVE_PAUSED;
    default:
        return BASS_ACTIVE_STOPPED;
    }
}

void Channel::Play(bool restart)
{
    // A channel that played to its end starts again from the beginning.
    if (restart || m_ended)
        SetPositionFrames(0);
    m_state = Mode::Playing;
}

bool Channel::Pause()
{
    // A stalled channel is still in the playing mode, so it can be paused too.
    if (m_state != Mode::Playing)
        return false;
    m_state = Mode::Paused;
    return true;
}

QWORD Channel::PositionFrames(uint64_t behind) const
{
    QWORD mixed = m_read;
    if (m_resampler) {
        // What the converter still holds has not been handed to the output yet.
        const double held = m_inAvail + m_resampler->Delay() * m_freq / m_mixRate;
        // Unread input counts in source frames, the converter's delay in output frames. With 4096
        // frames read, 1000 waiting and a delay of 40 at 24000 to 48000 Hz, the position is 4096 -
        // 1000 - 20 = 3076.
        const double position = static_cast<double>(m_read) - held;
        mixed = position > 0 ? static_cast<QWORD>(position) : 0;
    }
    if (behind == 0 || m_state != Mode::Playing || m_stalled)
        return mixed;
    // Adds what the output has moved on since: 480 output frames at 48000 Hz are 441 source frames
    // at 44100 Hz.
    const QWORD moved = mixed + behind * m_freq / m_mixRate;
    // Does not run past the source's end, nor fall below the mixed position when the length is too
    // short. A length of 0 is unknown and sets no limit.
    return std::min(moved, std::max(mixed, m_source->Length() ? m_source->Length() : moved));
}

// Gives the number of output frames before the next foreseeable change, the nearest of a slide's
// end and the source's end; UINT64_MAX when neither is in sight.
uint64_t Channel::Calm() const
{
    uint64_t calm = UINT64_MAX;
    if (m_volumeSlide.active)
        calm = m_volumeSlide.total - m_volumeSlide.done;
    if (m_panSlide.active)
        calm = std::min(calm, m_panSlide.total - m_panSlide.done);
    // A length that proves short (an estimate) is no help: the end then comes with a block.
    const QWORD length = m_source->Length();
    const QWORD position = PositionFrames();
    // The 1 makes up for rounding down: 1000 frames left at 44100 Hz are 1088.4 output frames at
    // 48000 Hz, so the answer is 1089.
    if (length > position)
        calm = std::min(calm, (length - position) * m_mixRate / m_freq + 1);
    return calm;
}

void Channel::ResetPipeline()
{
    m_inPos = 0;
    m_inAvail = 0;
    // The converter still holds sound from the old position. Render makes a new one if the rates
    // differ, or else goes back to reading directly.
    m_resampler.reset();
    m_ended = false;
    m_drained = false;
    m_stalled = false;
}

bool Channel::SetPositionFrames(QWORD frame)
{
    const QWORD length = m_source->Length();
    if (length && frame > length)
        return false;
    // The source moves first: if it refuses, the frames already read and the position stay as they
    // were.
    if (!m_source->Seek(frame))
        return false;
    ResetPipeline();
    m_read = frame;
    return true;
}

bool Channel::SetOrderRow(DWORD order, DWORD row)
{
    QWORD frame = 0;
    // The module reports the frame it landed on, which keeps m_read in step with the order and
    // row.
    if (!m_module || !m_module->SeekOrderRow(order, row, frame))
        return false;
    ResetPipeline();
    m_read = frame;
    return true;
}

QWORD Channel::OrderRow() const
{
    if (!m_module)
        return 0;
    // The order goes into the low word and the scaled row into the high one: order 3, row 16 and
    // scaler 1 give 0x00100003. Each has 16 bits.
    return static_cast<DWORD>(MAKELONG(m_module->Order(), m_module->Row() * m_scaler));
}

void Channel::GetAttributes(DWORD* freq, DWORD* vol, int* pan, DWORD maxVol) const
{
    if (freq)
        *freq = m_freq;
    if (vol)
        *vol = static_cast<DWORD>(std::lround(m_volume * maxVol));
    if (pan)
        *pan = static_cast<int>(std::lround(m_pan * 100));
}

bool Channel::SetAttributes(int freq, int vol, int pan, DWORD maxVol)
{
    // All three values are checked before any is stored, so a refusal changes nothing. Left alone
    // are a negative frequency, a volume of -1 and a pan of -101; a frequency of 0 restores the
    // source's own rate.
    if ((freq > 0 && (freq < 100 || freq > 1000000)) || vol > static_cast<int>(maxVol) || vol < -1
        || (pan != -101 && (pan < -100 || pan > 100)))
        return false;
    if (freq == 0)
        m_freq = Format().rate;
    else if (freq > 0)
        m_freq = static_cast<DWORD>(freq);
    // maxVol sets the caller's scale: 50 of 100 is stored as 0.5. A value set directly also
    // cancels a running slide, without its sync.
    if (vol >= 0) {
        m_volume = static_cast<float>(vol) / maxVol;
        m_volumeSlide.active = false;
    }
    if (pan != -101) {
        m_pan = pan / 100.0f;
        m_panSlide.active = false;
    }
    return true;
}

bool Channel::SlideAttributes(int freq, int vol, int pan, DWORD ms, DWORD maxVol)
{
    if (vol > static_cast<int>(maxVol) || vol < -2 || (pan != -101 && (pan < -100 || pan > 100)))
        return false;
    // Slides are counted in output frames: 500 ms at 48000 Hz are 24000. At least one frame is
    // kept, so a slide of 0 ms still finishes in the mix and fires its sync.
    const QWORD total = std::max<QWORD>(1, static_cast<QWORD>(ms) * m_mixRate / 1000);
    // The frequency changes at once: a gliding rate is nothing the player asks for.
    if (freq > 0 && !SetAttributes(freq, -1, -101, maxVol))
        return false;
    // A volume of -2 fades to silence and then stops the channel. A slide begun during another
    // starts from the volume reached so far.
    if (vol != -1) {
        m_stopAfterSlide = vol == -2;
        m_volumeSlide = {true, m_volume, vol == -2 ? 0.0f : static_cast<float>(vol) / maxVol, total, 0};
    }
    if (pan != -101)
        m_panSlide = {true, m_pan, pan / 100.0f, total, 0};
    return true;
}

void Channel::AddSync(HSYNC sync, DWORD type, SYNCPROC* proc, void* user)
{
    // The two flags are split off because Fire compares the bare type for equality.
    m_syncs.push_back({sync, type & ~(BASS_SYNC_ONETIME | BASS_SYNC_MIXTIME), (type & BASS_SYNC_ONETIME) != 0,
                       (type & BASS_SYNC_MIXTIME) != 0, proc, user});
}

bool Channel::RemoveSync(HSYNC sync)
{
    const auto it = std::find_if(m_syncs.begin(), m_syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
    if (it == m_syncs.end())
        return false;
    m_syncs.erase(it);
    return true;
}

void Channel::Fire(DWORD type, DWORD data, std::vector<SyncEvent>& fired)
{
    for (auto it = m_syncs.begin(); it != m_syncs.end();) {
        if (it->type != type) {
            ++it;
            continue;
        }
        fired.push_back({it->proc, it->handle, m_handle, data, it->user, it->mixTime});
        // The event is copied into the list before a one-time sync is erased, as erasing
        // invalidates the iterator.
        it = it->oneTime ? m_syncs.erase(it) : it + 1;
    }
}

size_t Channel::ReadSource(float* out, size_t frames, bool intoHistory)
{
    const size_t got = m_source->Read(out, frames);
    const DWORD channels = Format().channels;
    // The equalizer runs before the history is filled, so the history holds the equalized sound,
    // before volume and pan.
    if (!m_eq.Empty())
        m_eq.Process(out, got, channels);
    // With intoHistory set, out is the space that Room gave, and the frames only need to be
    // committed there; otherwise they are copied in.
    if (intoHistory)
        m_history.Commit(got);
    else
        m_history.Push(out, got);
    m_read += got;
    return got;
}

// Returns either the input itself or m_stereo, which the next call overwrites. Of more than two
// channels the first two are used.
const float* Channel::AsStereo(const float* in, size_t frames)
{
    const DWORD channels = Format().channels;
    if (channels == 2)
        return in;
    float* stereo = m_stereo.data();
    if (channels == 1) {
        for (size_t i = 0; i < frames; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = in[i];
        return stereo;
    }
    for (size_t i = 0; i < frames; ++i) {
        stereo[2 * i] = in[i * channels];
        stereo[2 * i + 1] = in[i * channels + 1];
    }
    return stereo;
}

// Returns how many frames it could make. On a shorter result m_drained tells the two cases apart:
// set, the source is finished; clear, its data is late.
size_t Channel::Render(size_t frames, const float*& stereo)
{
    // Once a converter exists it stays in use even at equal rates, since frames may still wait in
    // m_in and a direct read would jump over them.
    if (m_freq == m_mixRate && !m_resampler) {
        // Read straight into the history where it has room: no copy there.
        float* room = m_history.Room(frames);
        float* in = room ? room : m_in.data();
        const size_t got = ReadSource(in, frames, room != nullptr);
        stereo = AsStereo(in, got);
        if (got < frames && m_source->AtEnd())
            m_drained = true;
        return got;
    }
    if (!m_resampler || m_resampler->InRate() != m_freq) {
        m_resampler = std::make_unique<Resampler>(m_freq, m_mixRate, Format().channels);
        // Without a working converter the channel counts as drained, so Mix ends it instead of
        // waiting for data.
        if (!m_resampler->Valid()) {
            m_drained = true;
            stereo = m_stereo.data();
            return 0;
        }
    }
    const DWORD channels = Format().channels;
    size_t produced = 0;
    while (produced < frames && !m_drained) {
        if (m_inAvail == 0 && !m_source->AtEnd()) {
            m_inPos = 0;
            m_inAvail = ReadSource(m_in.data(), kBlock, false);
            if (m_inAvail == 0 && !m_source->AtEnd())
                break;  // data is late: stall
        }
        size_t used = 0;
        size_t made;
        // No input is left and the source has ended: empty calls draw out the converter's
        // remaining frames until it gives none.
        if (m_inAvail == 0) {
            made = m_resampler->Process(nullptr, 0, used, m_out.data() + produced * channels, frames - produced);
            if (made == 0)
                m_drained = true;
        } else {
            made = m_resampler->Process(m_in.data() + m_inPos * channels, m_inAvail, used,
                                        m_out.data() + produced * channels, frames - produced);
            m_inPos += used;
            m_inAvail -= used;
        }
        produced += made;
    }
    stereo = AsStereo(m_out.data(), produced);
    return produced;
}

// Goes over frames output frames, of which the first produced carry sound and the rest are
// silence. Returns how many were played, fewer than frames only when a fade ended by stopping the
// channel.
size_t Channel::AddWithGain(const float* stereo, size_t produced, size_t frames, float* out, bool overwrite,
                            std::vector<SyncEvent>& fired)
{
    if (!m_volumeSlide.active && !m_panSlide.active) {
        // Linear curves: the pan only takes away from the far side.
        const float left = m_volume * std::min(1.0f, 1.0f - m_pan);
        // With volume 0.8 and pan 0.5 the left side gets 0.4 and the right side keeps 0.8.
        const float right = m_volume * std::min(1.0f, 1.0f + m_pan);
        if (overwrite) {
            for (size_t i = 0; i < produced; ++i) {
                out[2 * i] = stereo[2 * i] * left;
                out[2 * i + 1] = stereo[2 * i + 1] * right;
            }
            std::fill(out + 2 * produced, out + 2 * frames, 0.0f);
        } else {
            for (size_t i = 0; i < produced; ++i) {
                out[2 * i] += stereo[2 * i] * left;
                out[2 * i + 1] += stereo[2 * i + 1] * right;
            }
        }
        return frames;
    }
    // Runs past the produced frames too, so a slide keeps its time while the source has nothing to
    // give.
    for (size_t i = 0; i < frames; ++i) {
        if (m_volumeSlide.active) {
            m_volume = m_volumeSlide.Value();
            // The last step sets the target itself, so no rounding remains in the final volume.
            if (++m_volumeSlide.done >= m_volumeSlide.total) {
                m_volumeSlide.active = false;
                m_volume = m_volumeSlide.to;
                Fire(BASS_SYNC_SLIDE, BASS_SLIDE_VOL, fired);
                if (m_stopAfterSlide) {
                    m_stopAfterSlide = false;
                    m_state = Mode::Stopped;
                    // Silences the rest of the span when overwriting. When adding, the other
                    // channels' sound is simply left as it is.
                    if (overwrite)
                        std::fill(out + 2 * i, out + 2 * frames, 0.0f);
                    // The fade's own frames count as played: it ran over them to silence.
                    return i + 1;
                }
            }
        }
        if (m_panSlide.active) {
            m_pan = m_panSlide.Value();
            if (++m_panSlide.done >= m_panSlide.total) {
                m_panSlide.active = false;
                m_pan = m_panSlide.to;
                Fire(BASS_SYNC_SLIDE, BASS_SLIDE_PAN, fired);
            }
        }
        const float left = i < produced ? stereo[2 * i] * m_volume * std::min(1.0f, 1.0f - m_pan) : 0.0f;
        const float right = i < produced ? stereo[2 * i + 1] * m_volume * std::min(1.0f, 1.0f + m_pan) : 0.0f;
        if (overwrite) {
            out[2 * i] = left;
            out[2 * i + 1] = right;
        } else if (i < produced) {
            out[2 * i] += left;
            out[2 * i + 1] += right;
        }
    }
    return frames;
}

// After a fade that stopped the channel, moves the source back over the frames rendered but not
// played, so that the next Play goes on where the fade ended.
void Channel::TakeBackUnheard(size_t frames)
{
    const QWORD unheard = static_cast<QWORD>(frames) * m_freq / m_mixRate;
    const QWORD position = PositionFrames();
    // A source that cannot seek (a stream) goes on from where it was read.
    if (unheard > 0)
        SetPositionFrames(position > unheard ? position - unheard : 0);
}

bool Channel::Mix(float* out, size_t frames, bool overwrite, std::vector<SyncEvent>& fired)
{
    // Both reports are collected before the state is looked at, so a paused or stopped channel
    // still passes them on.
    if (m_source->TakeMetaChange())
        Fire(BASS_SYNC_META, 0, fired);
    DWORD unreadable = 0;
    if (m_source->TakeReadError(unreadable))
        Fire(BASS_SYNC_CD_ERROR, unreadable, fired);
    // On false the output is untouched, even with overwrite set; the caller has to clear it if
    // needed.
    if (m_state != Mode::Playing)
        return false;
    size_t done = 0;
    size_t written = 0;
    while (done < frames && m_state == Mode::Playing) {
        const size_t chunk = std::min(frames - done, kBlock);
        const float* stereo = nullptr;
        const size_t got = Render(chunk, stereo);
        // A short block is the last of this call, so its span covers all that remains: with 1200
        // frames left and only 100 rendered, the slides still run over 1200.
        const size_t span = got < chunk ? frames - done : chunk;
        const size_t played = AddWithGain(stereo, got, span, out + 2 * done, overwrite, fired);
        written = done + span;
        done += chunk;
        // A fade has just stopped the channel. If 400 frames were rendered and the fade ended
        // after 150, the other 250 are taken back.
        if (m_state != Mode::Playing) {
            TakeBackUnheard(got > played ? got - played : 0);
            break;
        }
        if (got == chunk) {
            if (m_stalled) {
                m_stalled = false;
                Fire(BASS_SYNC_STALL, 1, fired);
            }
            continue;
        }
        // The end sets m_ended, which makes the next Play start from the beginning. A stall leaves
        // the mode at playing, and its sync fires once for each gap because m_stalled stays set
        // until a full block arrives.
        if (m_drained) {
            m_state = Mode::Stopped;
            m_ended = true;
            Fire(BASS_SYNC_END, 0, fired);
        } else if (!m_stalled) {
            m_stalled = true;
            Fire(BASS_SYNC_STALL, 0, fired);
        }
        break;
    }
    // Clears the blocks that were not reached after a fade stopped the channel early.
    if (overwrite)
        std::fill(out + 2 * written, out + 2 * frames, 0.0f);
    return true;
}

}  // namespace audiolib
