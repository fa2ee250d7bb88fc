/*
 * Opens songs, discs and network streams and makes them the current channel, or only probes them.
 * Each Open method builds a GAudioChannel that owns the library's handle, fills in length and
 * syncs, and passes it to Start, which crossfades or replaces the old channel under the write
 * lock; an error goes to Fail, which stops the old song as well. The sync procedures get the core
 * as their user value and take the lock of the channel they touch. Where both locks are needed,
 * the channel lock comes first and the fade lock inside it.
 */
#include "audio/AudioCore.h"

#include "audio/AudioResultCode.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/PathUtils.h"
#include "runtime/locks/WriteLockGuard.h"

#include <algorithm>

namespace {

// Bytes a second of a CD track: 16-bit stereo at 44100 Hz.
constexpr DWORD kCdBytesPerSecond = 176400;
constexpr DWORD kCdStreamFlags = 0x10000;
constexpr DWORD kMusicPlayFlags =
    BASS_MUSIC_RAMPS | BASS_MUSIC_FT2MOD | BASS_MUSIC_POSRESET | BASS_MUSIC_CALCLEN | BASS_MUSIC_STOPBACK;
// Below this much time left, a crossfade does not fade the old song out.
constexpr float kMinFadeOutMs = 50.0f;

void SetResult(int32_t* result, int32_t code)
{
    if (result)
        *result = code;
}

int32_t FlacErrorToResult(int error)
{
    switch (error) {
    case FLACDECODER_ERROR_FILE_MISSING: return AUDIORESULT_FILE_MISSING;
    case FLACDECODER_ERROR_UNSUPPORTED: return AUDIORESULT_UNSUPPORTED;
    default: return AUDIORESULT_OTHER;
    }
}

// The lines of a multi-string: texts each ended by a null, one more null last.
void SplitIcyHeaders(const char* tags, CStringArray* headers, CString& joined)
{
    // Adding the length plus one steps over the null to the next text, and an empty text ends the
    // loop: "a\0b\0\0" becomes "a\nb\n". Null tags give no lines at all.
    for (const char* line = tags; line && *line; line += strlen(line) + 1) {
        if (headers)
            headers->Add(line);
        joined += line;
        joined += "\n";
    }
}

}  // namespace

DWORD GAudioCore::CreateFileStream(GAudioChannel& channel, const CString& path, int32_t* result)
{
    DWORD handle = 0;
    if (channel.m_nFormat == AUDIOFORMAT_WMA) {
        handle = BASS_WMA_StreamCreateFile(FALSE, path.GetString(), 0, 0, 0);
    } else if (channel.m_nFormat != AUDIOFORMAT_FLAC) {
        handle = BASS_StreamCreateFile(FALSE, path.GetString(), 0, 0, 0);
    } else {
        // The channel owns the decoder because the library pulls samples from it through the
        // pointer given below for as long as the stream lives. The channel's destructor therefore
        // frees the stream first.
        channel.m_pFlacDecoder = std::make_unique<FlacDecoder>();
        FlacDecoder& decoder = *channel.m_pFlacDecoder;
        if (!decoder.Create(path)) {
            // The reason comes from the decoder here; the library has not been called yet and its
            // error code would say nothing about this file.
            SetResult(result, FlacErrorToResult(decoder.GetError()));
            return 0;
        }
        decoder.Prime();
        handle = BASS_StreamCreate(decoder.GetSampleRate(), decoder.GetChannels(), 0, FlacDecoder::Flac_BASS_StreamProc,
                                   &decoder);
    }
    // Reached by all three kinds of stream, so a refused FLAC stream is mapped like the others.
    if (!handle)
        SetResult(result, MapBassErrorToResult(AudioOperation::File, BASS_ErrorGetCode()));
    return handle;
}

// Takes over the half-built channel, so its handle and decoder are freed whichever step failed. It
// returns false so that callers can return its value directly.
bool GAudioCore::Fail(std::unique_ptr<GAudioChannel> channel, int32_t* result, int32_t code)
{
    SetResult(result, code);
    // A failed open also stops the song that was playing.
    Close();
    channel.reset();
    return false;
}

bool GAudioCore::OpenFile(const CString& path, int format, SYNCPROC* endSync, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    auto channel = std::make_unique<GAudioChannel>(AUDIOSOURCE_FILE, static_cast<signed char>(format));
    // A format outside 0..4 returns false while the result stays AUDIORESULT_OK, so success has to
    // be read from the return value and not from the code.
    if (format < AUDIOFORMAT_MPEG || format > AUDIOFORMAT_WMA)
        return Fail(std::move(channel), result, AUDIORESULT_OK);
    int32_t code = AUDIORESULT_OK;
    channel->m_hHandle = CreateFileStream(*channel, path, &code);
    if (!channel->m_hHandle)
        return Fail(std::move(channel), result, code);
    // A stream fed by a procedure has no length the library could know, so the decoder supplies
    // it.
    if (channel->m_pFlacDecoder)
        channel->m_nLengthBytes = channel->m_pFlacDecoder->GetLengthBytes();
    else
        channel->m_nLengthBytes = BASS_StreamGetLength(channel->m_hHandle);
    channel->m_fLengthSeconds = BASS_ChannelBytes2Seconds(channel->m_hHandle, channel->m_nLengthBytes);
    // Set before Start begins playback, so even a very short song cannot end unnoticed. The handle
    // is kept because a crossfade or a URL stream must be able to remove the sync.
    channel->m_hEndSync =
        BASS_ChannelSetSync(channel->m_hHandle, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, endSync, nullptr);
    return Start(std::move(channel), result);
}

bool GAudioCore::OpenMusic(const CString& path, int format, SYNCPROC* endSync, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    auto channel = std::make_unique<GAudioChannel>(AUDIOSOURCE_MUSIC, static_cast<signed char>(format));
    channel->m_hHandle = BASS_MusicLoad(FALSE, path.GetString(), 0, 0, kMusicPlayFlags, 0);
    if (!channel->m_hHandle)
        return Fail(std::move(channel), result, MapBassErrorToResult(AudioOperation::Music, BASS_ErrorGetCode()));
    // FALSE asks for the number of orders, TRUE further down for the playing length in bytes,
    // which the library has only because the module was loaded with BASS_MUSIC_CALCLEN.
    channel->m_nOrderCount = BASS_MusicGetLength(channel->m_hHandle, FALSE);
    BASS_MusicSetAttribute(channel->m_hHandle, BASS_MUSIC_ATTRIB_PSCALER, 8);
    DumpContext::Log(GDumpContext, "Orders %d", static_cast<int>(channel->m_nOrderCount));
    // The module is already loaded at this point; Fail frees it with the channel.
    if (format != AUDIOFORMAT_MUSIC)
        return Fail(std::move(channel), result, AUDIORESULT_OK);
    channel->m_nLengthBytes = BASS_MusicGetLength(channel->m_hHandle, TRUE);
    channel->m_fLengthSeconds = BASS_ChannelBytes2Seconds(channel->m_hHandle, channel->m_nLengthBytes);
    channel->m_hEndSync =
        BASS_ChannelSetSync(channel->m_hHandle, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, endSync, nullptr);
    return Start(std::move(channel), result);
}

bool GAudioCore::OpenCDTrack(DWORD drive, DWORD track, const CString& cdIdentity, DWORD expectedLength,
                             SYNCPROC* endSync, SYNCPROC* cdErrorSync, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    auto channel = std::make_unique<GAudioChannel>(AUDIOSOURCE_CD, static_cast<signed char>(AUDIOFORMAT_CDTRACK));
    // Passes no result, so a failed check is reported as AUDIORESULT_CD_CHECK whatever its cause.
    // The exact reason is to be had from CheckCDTrack itself.
    if (!CheckCDTrack(drive, track, cdIdentity, expectedLength, nullptr))
        return Fail(std::move(channel), result, AUDIORESULT_CD_CHECK);
    channel->m_hHandle = BASS_CD_StreamCreate(drive, track, kCdStreamFlags);
    if (!channel->m_hHandle)
        return Fail(std::move(channel), result, MapBassErrorToResult(AudioOperation::CDTrack, BASS_ErrorGetCode()));
    channel->m_nLengthBytes = BASS_CD_GetTrackLength(drive, track);
    // The division is done in whole numbers, which drops the fraction of a second: 35368200 bytes
    // are 200.5 seconds and give 200.
    channel->m_fLengthSeconds = static_cast<float>(channel->m_nLengthBytes / kCdBytesPerSecond);
    if (endSync)
        channel->m_hEndSync =
            BASS_ChannelSetSync(channel->m_hHandle, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, endSync, nullptr);
    // Stays for the life of the channel, unlike the end sync, which fires once. Its handle is not
    // kept, since the sync goes when the channel is freed.
    if (cdErrorSync)
        BASS_ChannelSetSync(channel->m_hHandle, BASS_SYNC_CD_ERROR, 0, cdErrorSync, nullptr);
    return Start(std::move(channel), result);
}

bool GAudioCore::OpenURL(const CString& url, int format, SYNCPROC* endSync, SYNCPROC* metaCallback,
                         SYNCPROC* stallSync, DOWNLOADPROC* downloadProc, CStringArray* icyHeaders, int32_t* result)
{
    DWORD handle = 0;
    // With another format nothing is connected and the playing song keeps its end sync;
    // OpenConnectedURL then turns the format down before it looks at the error code.
    if (format == AUDIOFORMAT_RADIO || format == AUDIOFORMAT_URL) {
        DropEndSync();
        handle = BASS_StreamCreateURL(url.GetString(), 0, BASS_STREAM_META,
                                      format == AUDIOFORMAT_RADIO ? downloadProc : nullptr, nullptr);
    }
    // The error code is fetched directly after the connect and travels with the handle, since
    // later library calls can replace it.
    ConnectedStream connected(handle, handle ? BASS_OK : BASS_ErrorGetCode());
    return OpenConnectedURL(connected, format, endSync, metaCallback, stallSync, icyHeaders, result);
}

void GAudioCore::BeginConnectURL(const CString& url, int format, DOWNLOADPROC* downloadProc, void* downloadUser,
                                 UrlConnects::Done done)
{
    // Comes before the connect starts, so a song that ends while the network is still waiting does
    // not start the next one.
    DropEndSync();
    m_Connects.Start(url.GetString(), format == AUDIOFORMAT_RADIO ? downloadProc : nullptr, downloadUser,
                     std::move(done));
}

void GAudioCore::DropEndSync()
{
    CWriteLockGuard guard(m_ChannelLock);
    // The handle is zeroed after the removal, so a second call, as when another stream is chosen
    // during a connect, finds nothing to do.
    if (m_pChannel && m_pChannel->m_hEndSync) {
        BASS_ChannelRemoveSync(m_pChannel->m_hHandle, m_pChannel->m_hEndSync);
        m_pChannel->m_hEndSync = 0;
    }
}

bool GAudioCore::OpenConnectedURL(ConnectedStream& connected, int format, SYNCPROC* endSync, SYNCPROC* metaCallback,
                                  SYNCPROC* stallSync, CStringArray* icyHeaders, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    auto channel = std::make_unique<GAudioChannel>(AUDIOSOURCE_URL, static_cast<signed char>(format));
    channel->m_pMetaCallback = metaCallback;
    // The channel frees the stream from here on.
    channel->m_hHandle = connected.Take();
    // Tested after the channel has taken the stream, so Fail frees a connected stream of the wrong
    // format too.
    if (format != AUDIOFORMAT_RADIO && format != AUDIOFORMAT_URL)
        return Fail(std::move(channel), result, AUDIORESULT_OK);
    if (!channel->m_hHandle)
        return Fail(std::move(channel), result, MapBassErrorToResult(AudioOperation::URL, connected.Error()));
    CString joined;
    SplitIcyHeaders(BASS_StreamGetTags(channel->m_hHandle, BASS_TAG_ICY), icyHeaders, joined);
    DumpContext::Log(GDumpContext, "ICY -> %s", joined.GetString());
    const DWORD handle = channel->m_hHandle;
    // Only this format has a length and an end. A radio stream keeps length 0, gets no end sync
    // and reports its titles instead.
    if (format == AUDIOFORMAT_URL) {
        channel->m_nLengthBytes = BASS_StreamGetLength(handle);
        channel->m_fLengthSeconds = BASS_ChannelBytes2Seconds(handle, channel->m_nLengthBytes);
        channel->m_hEndSync = BASS_ChannelSetSync(handle, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, endSync, nullptr);
    } else {
        BASS_ChannelSetSync(handle, BASS_SYNC_META, 0, AudioCore_Sync__URL_UpdateMeta, this);
    }
    // At mix time: reported later on the sync thread, a recovery would be
    // dropped there whenever the stall's Stop freed the stream first.
    BASS_ChannelSetSync(handle, BASS_SYNC_STALL | BASS_SYNC_MIXTIME, 0, stallSync, nullptr);
    return Start(std::move(channel), result);
}

// Makes the channel current and plays it. The write lock is held from the first look at the old
// channel to the last field of the new one, so readers that take the lock see one or the other,
// never a channel half set up.
bool GAudioCore::Start(std::unique_ptr<GAudioChannel> channel, int32_t*)
{
    CWriteLockGuard guard(m_ChannelLock);
    bool crossfaded = false;
    // If one of these conditions fails, the old channel stays in m_pChannel and is stopped and
    // freed by the assignment further down.
    if (m_pChannel && m_bCrossfade && m_pChannel->GetState() != BASS_ACTIVE_STOPPED
        && m_pChannel->CanCrossfadeWith(*channel)) {
        crossfaded = true;
        GAudioChannel& old = *m_pChannel;
        // The old song's end must no longer advance the playlist.
        BASS_ChannelRemoveSync(old.m_hHandle, old.m_hEndSync);
        old.m_hEndSync = 0;
        // A paused song is set going again so that it can be heard fading out.
        if (old.GetState() == BASS_ACTIVE_PAUSED)
            BASS_ChannelPlay(old.m_hHandle, FALSE);
        // A song of 200 seconds at position 199.5 has 500 ms left, so with a crossfade of 750 ms
        // it fades for 500. With 30 ms left it is not faded but freed below, while the new song
        // still fades in.
        const float remaining = (old.m_fLengthSeconds - old.GetPositionSeconds()) * 1000.0f;
        if (remaining > kMinFadeOutMs) {
            CWriteLockGuard fadeGuard(m_FadeLock);
            // Frees a channel still fading from an earlier crossfade; at most one fades at a time.
            // The fade lock keeps SlideDone from freeing the same channel meanwhile.
            m_pFadingChannel = std::move(m_pChannel);
            const DWORD handle = m_pFadingChannel->m_hHandle;
            // Set before the slide starts, so that its end cannot be missed even when the slide is
            // very short.
            BASS_ChannelSetSync(handle, BASS_SYNC_SLIDE | BASS_SYNC_ONETIME, 0, AudioCore_Sync__SlideDone, this);
            const float time = std::min(remaining, static_cast<float>(m_nCrossfadeDuration));
            BASS_ChannelSlideAttributes(handle, -1, -2, -101, static_cast<DWORD>(time));
        }
    }
    // Frees the old channel unless it has just moved to m_pFadingChannel.
    m_pChannel = std::move(channel);
    GAudioChannel& current = *m_pChannel;
    const DWORD handle = current.m_hHandle;
    // The period is in milliseconds and holds for the whole library, so a song fading out gets it
    // too. Length 0, as with radio, also selects 5.
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, current.m_fLengthSeconds < 1.0f ? 5 : 100);
    int frequency = 0;
    // Speed applies to local sources only: 44100 Hz at speed 1.5 plays at 66150. For network
    // streams the value stays 0, which means the original rate.
    if (current.IsLocal()) {
        DWORD attribute = 0;
        BASS_ChannelGetAttributes(handle, &attribute, nullptr, nullptr);
        frequency = static_cast<int>(static_cast<float>(attribute) * m_fSpeed);
    }
    const bool internalVolume = !ActiveMixer();
    // -1 leaves the volume as it is, which suits a mixer that does the work. A crossfade starts
    // silent, and the internal volume is set directly otherwise.
    int volume = -1;
    if (crossfaded)
        volume = 0;
    else if (internalVolume)
        volume = static_cast<int>(m_fInternalVolume);
    // Done before playback begins, so a song that fades in is not heard at full volume first.
    BASS_ChannelSetAttributes(handle, frequency, volume, -101);
    if (crossfaded) {
        // The fade-in ends at the internal volume, or at 100 when a mixer sets the loudness. It
        // takes the full duration even when the old song had less time left.
        const int target = internalVolume ? static_cast<int>(m_fInternalVolume) : 100;
        BASS_ChannelSlideAttributes(handle, -1, target, -101, static_cast<DWORD>(m_nCrossfadeDuration));
    }
    BASS_ChannelPlay(handle, FALSE);
    // The filters belong to a handle, so each new channel needs them again.
    if (m_bEqualizer)
        InstallEqualizer(handle);
    BASS_CHANNELINFO info {};
    BASS_ChannelGetInfo(handle, &info);
    // Neither flag set means 16-bit samples. The channel count read here also sizes the buffer of
    // the spectrum accessor.
    if (info.flags & BASS_SAMPLE_8BITS)
        current.m_nBitsPerSample = 8;
    else if (info.flags & BASS_SAMPLE_FLOAT)
        current.m_nBitsPerSample = 32;
    else
        current.m_nBitsPerSample = 16;
    current.m_nChannels = info.chans;
    return true;
}

void CALLBACK GAudioCore::AudioCore_Sync__SlideDone(HSYNC, DWORD channel, DWORD data, void* user)
{
    // Slides of other attributes end here; the channel goes only once its volume has finished
    // sliding.
    if (data != BASS_SLIDE_VOL)
        return;
    GAudioCore& core = *static_cast<GAudioCore*>(user);
    CWriteLockGuard guard(core.m_FadeLock);
    // Only the channel whose slide ended: a later crossfade may have put
    // another one in its place meanwhile.
    if (core.m_pFadingChannel && core.m_pFadingChannel->m_hHandle == channel)
        core.m_pFadingChannel.reset();
}

void CALLBACK GAudioCore::AudioCore_Sync__URL_UpdateMeta(HSYNC sync, DWORD channel, DWORD data, void* user)
{
    DumpContext::Log(GDumpContext, "AudioCore_Sync__URL_UpdateMeta");
    GAudioCore& core = *static_cast<GAudioCore*>(user);
    // Taken for writing because the title changes. It stays held while the callback runs, so the
    // channel cannot be replaced under it, and a slow callback holds up everyone who waits for
    // this lock.
    CWriteLockGuard guard(core.m_ChannelLock);
    GAudioChannel* current = core.m_pChannel.get();
    // Drops a title that arrives for a stream which is no longer the current one.
    if (!current || current->m_hHandle != channel || !current->m_pMetaCallback)
        return;
    const char* meta = BASS_StreamGetTags(current->m_hHandle, BASS_TAG_META);
    current->m_strStreamTitle = meta ? meta : "";
    DumpContext::Log(GDumpContext, "AudioCore_Sync__URL_UpdateMeta...pre");
    // The pointer leads into the channel: the next title overwrites the text and the end of the
    // channel frees it, so a receiver that keeps it needs a copy.
    current->m_pMetaCallback(sync, channel, data, &current->m_strStreamTitle);
    DumpContext::Log(GDumpContext, "AudioCore_Sync__URL_UpdateMeta...done");
}

// Leaves m_pChannel alone and does not go through Fail, so a song can be tested while another
// plays. Without open only the file's existence counts, and the format is not looked at.
bool GAudioCore::ProbeFile(const CString& path, int format, bool open, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    if (!FileExists(path)) {
        SetResult(result, AUDIORESULT_FILE_MISSING);
        return false;
    }
    if (!open)
        return true;
    if (format < AUDIOFORMAT_MPEG || format > AUDIOFORMAT_WMA)
        return false;
    // A channel of its own that never becomes current; it frees its stream
    // and decoder when it goes.
    GAudioChannel probe(AUDIOSOURCE_FILE, static_cast<signed char>(format));
    // CreateFileStream writes the result only on failure, so after a success the AUDIORESULT_OK
    // from above still stands.
    probe.m_hHandle = CreateFileStream(probe, path, result);
    return probe.m_hHandle != 0;
}

bool GAudioCore::ProbeMusic(const CString& path, int format, bool open, int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    if (!FileExists(path)) {
        SetResult(result, AUDIORESULT_FILE_MISSING);
        return false;
    }
    if (!open)
        return true;
    if (format != AUDIOFORMAT_MUSIC)
        return false;
    // Loaded without the playing flags, since it is freed again without being played.
    const HMUSIC handle = BASS_MusicLoad(FALSE, path.GetString(), 0, 0, 0, 0);
    if (!handle) {
        SetResult(result, MapBassErrorToResult(AudioOperation::Music, BASS_ErrorGetCode()));
        return false;
    }
    BASS_MusicFree(handle);
    return true;
}

// Makes sure the drive still holds the expected disc and track: first the disc's identity, then
// the number of tracks, then the exact length in bytes. The first test that fails sets the result.
bool GAudioCore::CheckCDTrack(DWORD drive, DWORD track, const CString& cdIdentity, DWORD expectedLength,
                              int32_t* result)
{
    SetResult(result, AUDIORESULT_OK);
    auto deviceResult = [](int error) {
        switch (error) {
        case BASS_ERROR_NOCD: return AUDIORESULT_NO_CD;
        case BASS_ERROR_DEVICE: return AUDIORESULT_CD_DEVICE;
        default: return AUDIORESULT_OTHER;
        }
    };
    const char* id = BASS_CD_GetID(drive, BASS_CDID_CDDB);
    if (!id) {
        SetResult(result, deviceResult(BASS_ErrorGetCode()));
        return false;
    }
    if (cdIdentity != id) {
        SetResult(result, AUDIORESULT_CD_CHECK);
        return false;
    }
    const DWORD tracks = BASS_CD_GetTracks(drive);
    // Has to come before the range test: as an unsigned number the error value is the largest
    // there is, and every track would pass.
    if (tracks == static_cast<DWORD>(-1)) {
        SetResult(result, deviceResult(BASS_ErrorGetCode()));
        return false;
    }
    // Tracks count from 0, so a disc with 12 tracks accepts 0 to 11.
    if (track >= tracks) {
        SetResult(result, AUDIORESULT_CD_CHECK);
        return false;
    }
    const DWORD length = BASS_CD_GetTrackLength(drive, track);
    if (length == static_cast<DWORD>(-1)) {
        const int error = BASS_ErrorGetCode();
        int32_t code = deviceResult(error);
        // These two errors concern the track and not the drive. deviceResult knows neither and
        // gives AUDIORESULT_OTHER, which is replaced here.
        if (error == BASS_ERROR_CDTRACK)
            code = AUDIORESULT_CD_TRACK;
        else if (error == BASS_ERROR_NOTAUDIO)
            code = AUDIORESULT_NOT_AUDIO;
        SetResult(result, code);
        return false;
    }
    if (length != expectedLength) {
        SetResult(result, AUDIORESULT_CD_CHECK);
        return false;
    }
    return true;
}
