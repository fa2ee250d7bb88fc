/*
 * Implements the BASS_* calls on top of one shared audiolib::Engine. A file, memory block or
 * callback becomes a Source, the engine takes it over through Add, and from then on callers reach
 * it by handle. Calls on a handle go through Locked, which keeps the engine locked while the
 * channel is in use, or through Changing, which also catches the mix up beforehand and has the
 * output plan anew afterwards. Calls that create or probe a stream or module first need an
 * initialized engine. Refusals made here store a code through Fail, which BASS_ErrorGetCode reads
 * back.
 */
#include "platform/audiolib/Bass.h"

#include "platform/audiolib/cd/BassCd.h"
#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/LastError.h"
#include "platform/audiolib/formats/ModuleSource.h"
#include "platform/audiolib/formats/Mpg123Source.h"
#include "platform/audiolib/formats/UserSource.h"
#include "platform/audiolib/formats/VorbisSource.h"
#include "platform/audiolib/formats/WavSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

using audiolib::Channel;
using audiolib::Engine;
using audiolib::Fail;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// Failure value of the DWORD calls whose valid results include 0, such as a configuration value or
// a silent level.
constexpr DWORD kFailed = 0xFFFFFFFFu;
// The same for QWORD results, where 0 is a valid position.
constexpr QWORD kFailed64 = ~QWORD {0};

enum class FileKind { Wav, Ogg, Mpeg };

// Looks at the first bytes, not at the name: a mislabelled file still opens
// as what it is, and a text file named .mp3 fails as an unknown format.
FileKind KindOf(const audiolib::Reader& reader)
{
    if (audiolib::WavSource::Looks(reader))
        return FileKind::Wav;
    // A file shorter than four bytes fails the length test and falls through to Mpeg.
    char magic[4] = {};
    if (reader.ReadAt(0, magic, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0)
        return FileKind::Ogg;
    // Also the answer for anything unrecognised, which leaves it to the MPEG source's Open to
    // refuse the file.
    return FileKind::Mpeg;
}

// Takes over the reader and passes it on to the source that suits its first bytes. Callers take a
// null result as failure and report the code left in error.
std::unique_ptr<audiolib::Source> OpenFileSource(std::unique_ptr<audiolib::Reader> reader, int& error)
{
    switch (KindOf(*reader)) {
    case FileKind::Wav:
        return audiolib::WavSource::Open(std::move(reader), error);
    case FileKind::Ogg:
        return audiolib::VorbisSource::Open(std::move(reader), error);
    default:
        return audiolib::Mpg123Source::Open(std::move(reader), error);
    }
}

// The channel of a handle with the engine locked for as long as this lives.
class Locked {
public:
    // Members are initialized in declaration order, so m_guard must stay declared before
    // m_channel: the lookup then runs under the lock. The channel pointer is meant for use only
    // while this object lives. A found channel resets the error to BASS_OK; an unknown handle
    // leaves the error as Find left it, which is why callers just return their failure value.
    explicit Locked(DWORD handle)
        : m_guard(Engine::Get().Lock())
        , m_channel(Engine::Get().Find(handle))
    {
        if (m_channel)
            audiolib::SetError(BASS_OK);
    }
    explicit operator bool() const { return m_channel != nullptr; }
    Channel* operator->() const { return m_channel; }
    Channel& operator*() const { return *m_channel; }

private:
    Guard m_guard;
    Channel* m_channel;
};

// A change to what a channel plays: it takes effect at the output's present
// moment (the mix first catches up to it), and the output plans anew after it.
class Changing {
public:
    explicit Changing(DWORD handle)
        : m_locked(handle)
    {
    }
    explicit operator bool() const { return bool(m_locked); }
    Channel* operator->() const { return m_locked.operator->(); }

private:
    // CatchUp runs before the lock is taken and Changed after it is released, also when the handle
    // is unknown and the caller returns early.
    struct Around {
        Around() { Engine::Get().CatchUp(); }
        ~Around() { Engine::Get().Changed(); }
    };
    // Made first and gone last: the lock is held only in between.
    Around m_around;
    Locked m_locked;
};

BOOL Succeed()
{
    // Clears the code of an earlier failure, which BASS_ErrorGetCode would otherwise still report
    // after this call.
    audiolib::SetError(BASS_OK);
    return TRUE;
}

// What BASS_StreamGetLength and BASS_ChannelBytes2Seconds would tell of a file's stream.
BOOL ProbeSource(std::unique_ptr<audiolib::Reader> reader, int error, QWORD* lengthBytes, float* seconds)
{
    if (!reader)
        return Fail(error, FALSE);
    audiolib::SourceFormat format;
    QWORD length = 0;
    // An mp3 whose Info frame tells its length needs no decoder.
    if (KindOf(*reader) != FileKind::Mpeg || !audiolib::Mpg123Source::Measure(*reader, format, length)) {
        // The reader may be moved away only here, once KindOf and Measure are done with it. WAV
        // and Ogg files come straight here, as the || skips Measure for them. Whatever Measure
        // wrote before failing is replaced below.
        const auto source = OpenFileSource(std::move(reader), error);
        if (!source)
            return Fail(error, FALSE);
        format = source->Format();
        length = source->Length();
    }
    // One second of 16-bit stereo at 44100 Hz has 44100 frames of 4 bytes: 176400 bytes, and
    // 176400 / (4 * 44100) = 1.0. A length of 0 frames means unknown; lengthBytes is then
    // kFailed64 and seconds merely that number divided, so callers must test lengthBytes first.
    const double frameBytes = static_cast<double>(format.channels) * format.bytesPerSample;
    *lengthBytes = length == 0 ? kFailed64 : length * format.channels * format.bytesPerSample;
    *seconds = static_cast<float>(static_cast<double>(*lengthBytes) / (frameBytes * format.rate));
    audiolib::SetError(BASS_OK);
    return TRUE;
}

}  // namespace

DWORD BASS_GetVersion()
{
    return BASSVERSION;
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND, const void*)
{
    // BASS_DEVICE_LATER is the one flag that is looked at; the window and the last pointer are
    // ignored.
    return Engine::Get().Init(device, freq, (flags & BASS_DEVICE_LATER) != 0) ? Succeed() : FALSE;
}

BOOL BASS_Start()
{
    return Engine::Get().OpenOutput() ? Succeed() : FALSE;
}

BOOL BASS_GetInfo(BASS_INFO* info)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, FALSE);
    // The caller must fill in size before the call. A larger value is accepted, but no more than
    // sizeof(BASS_INFO) bytes are written.
    if (!info || info->size < sizeof(BASS_INFO))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    Engine& engine = Engine::Get();
    std::memset(info, 0, sizeof *info);
    // The memset has wiped the caller's size, so it is set again.
    info->size = sizeof *info;
    info->minrate = 100;
    info->maxrate = 1000000;
    info->dsver = 8;
    // The length of one output block in milliseconds: a block of 441 frames at 44100 Hz would give
    // 441000 / 44100 = 10.
    info->latency = engine.IsNoSound() ? 0 : static_cast<DWORD>(audiolib::Output::kBlockFrames * 1000 / engine.MixRate());
    info->speakers = 2;
    info->freq = engine.MixRate();
    return Succeed();
}

// Returns the accepted value, or kFailed with the old setting left in place. Since 0 can be an
// accepted value, callers must compare with kFailed rather than test for zero.
DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    Engine& engine = Engine::Get();
    Guard guard(engine.Lock());
    switch (option) {
    case BASS_CONFIG_UPDATEPERIOD:
        // The output pulls every block on demand; the period is kept for the asking.
        if (value > 100)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        engine.updatePeriod = value;
        break;
    case BASS_CONFIG_MAXVOL:
        if (value == 0 || value > 10000)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        // The channel attribute calls pass this on afresh each time, so a new maximum counts from
        // the next such call.
        engine.maxVolume = value;
        break;
    case BASS_CONFIG_CURVE_VOL:
    case BASS_CONFIG_CURVE_PAN:
        // Only the linear curves are offered.
        if (value != 0)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        break;
    case BASS_CONFIG_NET_BUFFER:
        if (value < 100 || value > 60000)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        engine.netBuffer = value;
        break;
    case BASS_CONFIG_NET_TIMEOUT:
        if (value < 100 || value > 600000)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        engine.netTimeout = value;
        break;
    default:
        return Fail(BASS_ERROR_ILLTYPE, kFailed);
    }
    audiolib::SetError(BASS_OK);
    return value;
}

DWORD BASS_GetConfig(DWORD option)
{
    Engine& engine = Engine::Get();
    Guard guard(engine.Lock());
    switch (option) {
    case BASS_CONFIG_UPDATEPERIOD:
        return engine.updatePeriod;
    case BASS_CONFIG_MAXVOL:
        return engine.maxVolume;
    case BASS_CONFIG_CURVE_VOL:
    case BASS_CONFIG_CURVE_PAN:
        // BASS_SetConfig accepts nothing but 0 for the curves, so there is no stored value to
        // read.
        return 0;
    case BASS_CONFIG_NET_BUFFER:
        return engine.netBuffer;
    case BASS_CONFIG_NET_TIMEOUT:
        return engine.netTimeout;
    default:
        return Fail(BASS_ERROR_ILLTYPE, kFailed);
    }
}

BOOL BASS_Stop()
{
    Engine& engine = Engine::Get();
    // Comes before the lock, in the same order as in Changing, so that the mix reaches the present
    // moment before the channels stop.
    engine.CatchUp();
    Guard guard(engine.Lock());
    if (!engine.Initialized())
        return Fail(BASS_ERROR_INIT, FALSE);
    engine.StopAll();
    return Succeed();
}

BOOL BASS_Free()
{
    return Engine::Get().Free() ? Succeed() : FALSE;
}

int BASS_ErrorGetCode()
{
    return audiolib::LastError();
}

float BASS_GetCPU()
{
    return Engine::Get().Cpu();
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, 0u);
    // Both steps below may put their reason here; BASS_ERROR_UNKNOWN is reported if one fails
    // without giving any.
    int error = BASS_ERROR_UNKNOWN;
    auto reader = audiolib::Reader::Open(mem, file, offset, length, error);
    if (!reader)
        return Fail(error, 0u);
    auto source = OpenFileSource(std::move(reader), error);
    if (!source)
        return Fail(error, 0u);
    return Engine::Get().Add(std::move(source));
}

HSTREAM BASS_StreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* user)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, 0u);
    if (!proc || chans < 1 || chans > 8)
        return Fail(BASS_ERROR_ILLPARAM, 0u);
    if (freq < 100 || freq > 1000000)
        return Fail(BASS_ERROR_FREQ, 0u);
    auto source = std::make_unique<audiolib::UserSource>(freq, chans, flags, proc, user);
    // Add takes over the source, so a plain pointer is kept to reach it afterwards.
    audiolib::UserSource* user_source = source.get();
    Engine& engine = Engine::Get();
    // Held across Add and SetHandle, so no thread that needs the lock can get at the stream before
    // it knows its own handle. The mutex is recursive, so the engine may lock it again inside Add.
    Guard guard(engine.Lock());
    const HSTREAM handle = Engine::Get().Add(std::move(source));
    // After a failed Add the source may already be destroyed, so the pointer is used only when
    // there is a handle.
    if (handle)
        user_source->SetHandle(handle);
    return handle;
}

QWORD BASS_StreamGetLength(HSTREAM handle)
{
    Locked channel(handle);
    if (!channel)
        return kFailed64;
    // Length counts frames, with 0 for unknown. 1000 frames of 4 bytes are returned as 4000.
    // Modules are refused here and have BASS_MusicGetLength instead.
    const QWORD length = channel->GetSource().Length();
    if (channel->Module() || length == 0)
        return Fail(BASS_ERROR_NOTAVAIL, kFailed64);
    return length * channel->BytesPerFrame();
}

BOOL BASS_StreamProbeFile(const char* file, QWORD* lengthBytes, float* seconds)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, FALSE);
    int error = BASS_ERROR_UNKNOWN;
    auto reader = audiolib::Reader::Open(FALSE, file, 0, 0, error);
    return ProbeSource(std::move(reader), error, lengthBytes, seconds);
}

BOOL BASS_StreamProbeOpenFile(int fd, QWORD size, const void* head, size_t headBytes, const void* tail,
                              size_t tailBytes, QWORD* lengthBytes, float* seconds)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, FALSE);
    int error = BASS_ERROR_UNKNOWN;
    // ProbeSource takes over the reader and drops it before returning, so head and tail must stay
    // valid just until this call ends.
    auto reader = audiolib::Reader::OpenRead(fd, size, {static_cast<const uint8_t*>(head), headBytes},
                                             {static_cast<const uint8_t*>(tail), tailBytes}, error);
    return ProbeSource(std::move(reader), error, lengthBytes, seconds);
}

const char* BASS_StreamGetTags(HSTREAM handle, DWORD tags)
{
    Locked channel(handle);
    if (!channel)
        return nullptr;
    // This pointer leaves the function while the lock does not, so a caller should copy the text
    // before the stream is freed.
    const char* text = channel->GetSource().Tags(tags);
    if (!text)
        return Fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr);
    return text;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    // Declared outside the inner block so that the channel, if this is its last reference, is
    // destroyed after the lock is released. Closing a source then does not keep other threads
    // waiting for the engine. BASS_MusicFree does the same.
    std::shared_ptr<Channel> doomed;
    {
        Locked channel(handle);
        // A module's handle counts as a wrong one here, just as a stream's handle does in
        // BASS_MusicFree.
        if (!channel || channel->Module())
            return Fail(BASS_ERROR_HANDLE, FALSE);
        doomed = Engine::Get().Remove(handle);
    }
    return TRUE;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD, DWORD freq)
{
    if (!Engine::Get().Initialized())
        return Fail(BASS_ERROR_INIT, 0u);
    int error = BASS_ERROR_UNKNOWN;
    auto reader = audiolib::Reader::Open(mem, file, offset, length, error);
    if (!reader)
        return Fail(error, 0u);
    // A freq of 0 picks the engine's mix rate. The range check applies to either choice, and it
    // comes after the file is opened, so a file that cannot be opened is reported first.
    const DWORD rate = freq ? freq : Engine::Get().MixRate();
    if (rate < 8000 || rate > 192000)
        return Fail(BASS_ERROR_FREQ, 0u);
    auto source = audiolib::ModuleSource::Open(std::move(reader), rate, error);
    if (!source)
        return Fail(error, 0u);
    return Engine::Get().Add(std::move(source));
}

QWORD BASS_MusicGetLength(HMUSIC handle, BOOL playlen)
{
    Locked channel(handle);
    if (!channel || !channel->Module())
        return Fail(BASS_ERROR_HANDLE, kFailed64);
    // The unit depends on playlen: a count of orders without it, a length in bytes with it.
    if (!playlen)
        return channel->Module()->Orders();
    return channel->GetSource().Length() * channel->BytesPerFrame();
}

const char* BASS_MusicGetName(HMUSIC handle)
{
    Locked channel(handle);
    if (!channel || !channel->Module())
        return Fail<const char*>(BASS_ERROR_HANDLE, nullptr);
    return channel->Module()->Name().c_str();
}

BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attrib, DWORD value)
{
    Locked channel(handle);
    if (!channel || !channel->Module())
        return Fail(BASS_ERROR_HANDLE, FALSE);
    if (attrib != BASS_MUSIC_ATTRIB_PSCALER)
        return Fail(BASS_ERROR_ILLTYPE, FALSE);
    if (value < 1 || value > 256)
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    channel->SetPositionScaler(value);
    return TRUE;
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    std::shared_ptr<Channel> doomed;
    {
        Locked channel(handle);
        if (!channel || !channel->Module())
            return Fail(BASS_ERROR_HANDLE, FALSE);
        doomed = Engine::Get().Remove(handle);
    }
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    Changing channel(handle);
    if (!channel)
        return FALSE;
    channel->Play(restart != FALSE);
    return TRUE;
}

BOOL BASS_ChannelPause(DWORD handle)
{
    Changing channel(handle);
    if (!channel)
        return FALSE;
    return channel->Pause() ? TRUE : Fail(BASS_ERROR_NOPLAY, FALSE);
}

BOOL BASS_ChannelStop(DWORD handle)
{
    Changing channel(handle);
    if (!channel)
        return FALSE;
    channel->Stop();
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    Locked channel(handle);
    // An unknown handle looks like a stopped channel, so the result alone does not show that a
    // handle is still valid.
    return channel ? channel->State() : BASS_ACTIVE_STOPPED;
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    Locked channel(handle);
    if (!channel)
        return kFailed64;
    // For a module the position is an order and a row instead of bytes, so it must not go through
    // BASS_ChannelBytes2Seconds.
    if (channel->Module())
        return channel->OrderRow();
    return channel->PositionFrames(Engine::Get().Behind()) * channel->BytesPerFrame();
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    Changing channel(handle);
    if (!channel)
        return FALSE;
    // A module's pos holds the order in its low word and the row in the next: 0x00100002 is order
    // 2, row 16. Otherwise pos is in bytes and rounds down to a whole frame: 4003 with 4-byte
    // frames is frame 1000.
    const bool moved = channel->Module() ? channel->SetOrderRow(LOWORD(pos), HIWORD(pos))
                                         : channel->SetPositionFrames(pos / channel->BytesPerFrame());
    return moved ? TRUE : Fail(BASS_ERROR_POSITION, FALSE);
}

float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    Locked channel(handle);
    if (!channel)
        return -1.0f;
    // With 4-byte frames at 44100 Hz, 352800 bytes give 352800 / 176400 = 2.0 seconds. The
    // position is not checked against the length. Failure is -1 because 0 is a valid time.
    const double bytesPerSecond = static_cast<double>(channel->BytesPerFrame()) * channel->Format().rate;
    return static_cast<float>(static_cast<double>(pos) / bytesPerSecond);
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info)
{
    Locked channel(handle);
    if (!channel)
        return FALSE;
    if (!info)
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    const audiolib::SourceFormat& format = channel->Format();
    info->freq = format.rate;
    info->chans = format.channels;
    // 16-bit samples have no flag of their own and show as 0.
    info->flags = format.bytesPerSample == 1 ? BASS_SAMPLE_8BITS : format.bytesPerSample == 4 ? BASS_SAMPLE_FLOAT : 0;
    info->ctype = format.ctype;
    return TRUE;
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* vol, int* pan)
{
    Locked channel(handle);
    if (!channel)
        return FALSE;
    channel->GetAttributes(freq, vol, pan, Engine::Get().maxVolume);
    return TRUE;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int vol, int pan)
{
    // Reading the attributes needs only Locked, but setting them needs Changing: sound due before
    // this moment must still be mixed with the old values.
    Changing channel(handle);
    if (!channel)
        return FALSE;
    return channel->SetAttributes(freq, vol, pan, Engine::Get().maxVolume) ? TRUE : Fail(BASS_ERROR_ILLPARAM, FALSE);
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int vol, int pan, DWORD time)
{
    Changing channel(handle);
    if (!channel)
        return FALSE;
    return channel->SlideAttributes(freq, vol, pan, time, Engine::Get().maxVolume) ? TRUE
                                                                                   : Fail(BASS_ERROR_ILLPARAM, FALSE);
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, void* user)
{
    Locked channel(handle);
    if (!channel)
        return 0;
    // The two modifier bits are masked out for this test only; AddSync below gets the full type
    // and still sees them.
    switch (type & ~(BASS_SYNC_ONETIME | BASS_SYNC_MIXTIME)) {
    case BASS_SYNC_END:
    case BASS_SYNC_META:
    case BASS_SYNC_SLIDE:
    case BASS_SYNC_STALL:
    case BASS_SYNC_CD_ERROR:
        break;
    default:
        return Fail(BASS_ERROR_ILLTYPE, 0u);
    }
    if (!proc)
        return Fail(BASS_ERROR_ILLPARAM, 0u);
    // Drawn after all checks, so a refused request uses up no sync number.
    const HSYNC sync = Engine::Get().NextSync();
    channel->AddSync(sync, type, proc, user);
    return sync;
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync)
{
    Locked channel(handle);
    if (!channel)
        return FALSE;
    return channel->RemoveSync(sync) ? TRUE : Fail(BASS_ERROR_HANDLE, FALSE);
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    // Called before the lock is taken, as with CatchUp in Changing, so that the history read below
    // is up to date.
    Engine::Get().CatchUpHeard();
    Locked channel(handle);
    if (!channel)
        return kFailed;
    if (!buffer)
        return Fail(BASS_ERROR_ILLPARAM, kFailed);
    if (channel->State() == BASS_ACTIVE_STOPPED)
        return Fail(BASS_ERROR_NOPLAY, kFailed);
    const audiolib::History& heard = channel->Heard();
    const DWORD channels = heard.Channels();
    // The part of the history that is mixed but not yet played, in the history's own frames. Each
    // read below is given it, so that the data matches what is heard now.
    const size_t unplayed = channel->HistoryFrames(Engine::Get().Unplayed());
    // With this bit set, length is no byte count but a request for a spectrum, and the buffer must
    // have room for all the floats returned.
    if (length & BASS_DATA_FFT512) {
        const DWORD kind = length & ~(BASS_DATA_FFT512 | BASS_DATA_FFT_INDIVIDUAL);
        if (kind > 3)
            return Fail(BASS_ERROR_ILLPARAM, kFailed);
        // Kinds 0 to 3 give 512, 1024, 2048 and 4096 samples; a channel's spectrum has half as
        // many values.
        const size_t size = size_t {512} << kind;
        // The engine owns this object and its input buffer, so filling and computing must both
        // happen under the lock held here.
        audiolib::Spectrum& spectrum = Engine::Get().SpectrumOf(size);
        float* out = static_cast<float*>(buffer);
        if ((length & BASS_DATA_FFT_INDIVIDUAL) && channels == 2) {
            heard.Latest(spectrum.PairInput(), size, unplayed);
            spectrum.ComputePair(out);
            // Two channels of size / 2 values each, the same amount the loop below would report:
            // 512 samples give 512 floats, or 2048 bytes.
            return static_cast<DWORD>(size * sizeof(float));
        }
        if (length & BASS_DATA_FFT_INDIVIDUAL) {
            for (DWORD c = 0; c < channels; ++c) {
                heard.LatestOf(c, spectrum.Input(), size, unplayed);
                // Channel c starts at out + c and steps by the channel count, which interleaves
                // the spectra: of three channels, channel 1 fills places 1, 4, 7 and so on.
                spectrum.Compute(out + c, channels);
            }
            return static_cast<DWORD>(size / 2 * channels * sizeof(float));
        }
        heard.LatestMean(spectrum.Input(), size, unplayed);
        spectrum.Compute(out, 1);
        return static_cast<DWORD>(size / 2 * sizeof(float));
    }
    const DWORD bytesPerSample = channel->Format().bytesPerSample;
    // Only whole frames are copied, and no more than the history holds, so the result can be below
    // length: 4410 bytes of 16-bit stereo become 1102 frames, or 4408 bytes.
    const size_t frames = std::min<size_t>(length / (bytesPerSample * channels), audiolib::History::kFrames);
    std::vector<float> samples(frames * channels);
    heard.Latest(samples.data(), frames, unplayed);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The mix can exceed full scale, and without this limit a loud sample would wrap round in
        // the narrower formats.
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        if (bytesPerSample == 4) {
            static_cast<float*>(buffer)[i] = s;
        } else if (bytesPerSample == 1) {
            // Unsigned with silence at 128: -1.0 becomes 1 and 1.0 becomes 255.
            static_cast<uint8_t*>(buffer)[i] = static_cast<uint8_t>(std::lround(s * 127.0f) + 128);
        } else {
            // The second clamp is for the top end: 1.0 scales to 32768, one more than 16 bits can
            // hold, and is cut to 32767.
            static_cast<int16_t*>(buffer)[i] = static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L));
        }
    }
    return static_cast<DWORD>(frames * channels * bytesPerSample);
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    Engine::Get().CatchUpHeard();
    Locked channel(handle);
    if (!channel)
        return kFailed;
    if (channel->State() == BASS_ACTIVE_STOPPED)
        return Fail(BASS_ERROR_NOPLAY, kFailed);
    // The peaks cover the last fiftieth of a second, 882 frames at 44100 Hz, or the whole history
    // if that is shorter.
    const size_t frames = std::min<size_t>(channel->Format().rate / 50, audiolib::History::kFrames);
    const std::array<float, 2> peak = channel->Heard().LatestPeaks(frames, channel->HistoryFrames(Engine::Get().Unplayed()));
    const auto level = [](float p) { return static_cast<DWORD>(std::min(32768.0f, std::round(p * 32768.0f))); };
    // The first peak goes into the low word, the second into the high word: 0.5 and 1.0 give 16384
    // and 32768, together 0x80004000. Neither word exceeds 0x8000, so no level can be mistaken for
    // kFailed.
    return static_cast<DWORD>(MAKELONG(level(peak[0]), level(peak[1])));
}
