/*
 * Checks how the audio core reads and stores its settings and how volume and equalizer changes
 * reach the playing channel. The tests write to the shared settings store, let InitSystem,
 * ApplyConfig or SetNotifyCallback act on it, and compare the core's answers with what BASS
 * reports for the channel. A fake mixer counts the controls made and alive, which shows whether a
 * volume change went to the mixer or to the channel. The error texts and result codes are checked
 * without any audio running.
 */
#include "audio/AudioCore.h"
#include "audio/AudioResultCode.h"
#include "tests/audio/AudioCoreMedia.h"
#include "tests/audio/AudioCoreTestServices.h"

#include <gtest/gtest.h>

namespace {

using namespace quorix::test;

using AudioCoreSettings = AudioCoreTest;

TEST_F(AudioCoreSettings, StartUpReadsAndShutDownStoresTheSettings)
{
    // The core is shut down before the settings are written because ExitSystem stores its own
    // values and would overwrite them; InitSystem then reads the new ones.
    core->ExitSystem();
    SetSetting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 1);
    SetSetting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 40);
    SetSetting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 0);
    SetSetting("quorix_cfg/playback/crossfade:duration", ConfigKind_Int, 9000);
    CString error;
    ASSERT_TRUE(core->InitSystem(error));
    EXPECT_TRUE(core->IsEqualizerEnabled());
    EXPECT_EQ(core->GetInternalVolume(), 40.0f);
    EXPECT_FALSE(core->IsCrossfadeEnabled());
    // The stored 9000 is over the limit and is cut to 5000.
    EXPECT_EQ(core->GetCrossfadeDuration(), 5000);

    core->EnableEqualizer(false);
    core->SetVolume(2, 65.0f);
    core->ExitSystem();
    // The changes made through the core are found in the store after ExitSystem, and the next
    // InitSystem starts from them.
    EXPECT_FALSE(g_ConfigSettings.GetValue("quorix_cfg/playback:equalizer").GetVariant(0).GetBool());
    EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/playback:internal_volume").GetVariant(0).GetInt(), 65);
    ASSERT_TRUE(core->InitSystem(error));
    EXPECT_FALSE(core->IsEqualizerEnabled());
    EXPECT_EQ(core->GetVolume(), 65.0f);
}

// Moving from the internal volume to a mixer multiplies the internal volume into the mixer's and
// sets the channel to full, so the loudness stays the same. The 20 expected here is 40 percent of
// a mixer at 50.
TEST_F(AudioCoreSettings, SwitchingToAMixerFoldsTheInternalVolumeIn)
{
    core->SetVolume(2, 40.0f);
    ASSERT_TRUE(Open(media::Wav("fold.wav", "2 sine 440"), AUDIOFORMAT_WAV));
    const DWORD handle = core->GetChannelHandle();
    EXPECT_EQ(VolumeOf(handle), 40);
    EXPECT_EQ(services.mixer.made, 0);

    SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, VOLUMECONTROL_WAVEOUT);
    core->ApplyConfig();
    EXPECT_EQ(services.mixer.alive, 1);
    EXPECT_EQ(services.mixer.mode, VOLUMECTRL_MODE_WAVEOUT);
    EXPECT_FLOAT_EQ(services.mixer.volume, 20.0f);
    EXPECT_EQ(core->GetInternalVolume(), 100.0f);
    EXPECT_EQ(VolumeOf(handle), 100);
    EXPECT_FLOAT_EQ(core->GetVolume(), 20.0f);

    // Mixer to mixer: a new control, nothing folded.
    SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, VOLUMECONTROL_SPEAKERS);
    core->ApplyConfig();
    // A second control was made but only one is alive, so the first was released in the change.
    EXPECT_EQ(services.mixer.made, 2);
    EXPECT_EQ(services.mixer.alive, 1);
    EXPECT_EQ(services.mixer.mode, VOLUMECTRL_MODE_SPEAKERS);
    EXPECT_FLOAT_EQ(services.mixer.volume, 20.0f);
    // With a mixer in use a step up of 2.5 goes to the mixer, from 20 to 22.5, and the channel
    // stays at 100.
    core->SetVolume(0, 0.0f);
    EXPECT_FLOAT_EQ(services.mixer.volume, 22.5f);
    EXPECT_EQ(VolumeOf(handle), 100);
}

// Does nothing; only its address matters, to see that the control was given this callback.
void CALLBACK Notify(DWORD) {}

TEST_F(AudioCoreSettings, NotifyCallbackReachesANewControlOnly)
{
    SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, VOLUMECONTROL_WAVEOUT);
    // A null callback makes no control, even though the setting already asks for a mixer. A real
    // callback does, and the new control is created with it.
    core->SetNotifyCallback(nullptr);
    EXPECT_EQ(services.mixer.made, 0);
    core->SetNotifyCallback(Notify);
    EXPECT_EQ(services.mixer.made, 1);
    EXPECT_EQ(services.mixer.callback, &Notify);
}

TEST_F(AudioCoreSettings, WithoutAMixerTheMixerTypesUseTheInternalVolume)
{
    core->SetVolume(2, 40.0f);
    ASSERT_TRUE(Open(media::Wav("nomixer.wav", "2 sine 440"), AUDIOFORMAT_WAV));
    const DWORD handle = core->GetChannelHandle();
    // No control at all, or one without a sound card to answer.
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control ? "a control without a device" : "no control");
        services.mixer.device = false;
        // The pass without services comes first, so the fake is installed again when the loop
        // ends.
        SetAudioServices(control ? static_cast<AudioServices*>(&services) : nullptr);
        SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, VOLUMECONTROL_SPEAKERS);
        core->ApplyConfig();
        // In the second pass a control object exists but has no device behind it. The volume must
        // then still act on the channel, so a control that is not null does not prove that a mixer
        // is in use.
        EXPECT_EQ(core->GetVolumeCtrl() != nullptr, control);
        EXPECT_EQ(core->GetVolume(), 40.0f) << "the volume is kept";
        core->SetVolume(2, 30.0f);
        EXPECT_EQ(core->GetVolume(), 30.0f);
        EXPECT_EQ(VolumeOf(handle), 30);
        core->SetVolume(0, 0.0f);
        EXPECT_EQ(core->GetVolume(), 32.5f);
        core->SetVolume(2, 40.0f);
        // Going back to the internal type, at volume 40 again, gives the next pass the same
        // starting point.
        SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, VOLUMECONTROL_INTERNAL);
        core->ApplyConfig();
    }
}

TEST_F(AudioCoreSettings, InternalVolumeSteps)
{
    ASSERT_TRUE(Open(media::Wav("steps.wav", "2 sine 440"), AUDIOFORMAT_WAV));
    struct Case {
        float start;
        int mode;
        float value;
        float expected;
    };
    // Modes 0 and 1 step by 2.5 and stop at the ends: 99 goes to 100 and 1.5 to 0. Mode 2 sets the
    // value and limits it in the same way. Mode 7 is unknown and changes nothing.
    for (const Case& c : {Case {99, 0, 0, 100}, Case {1.5f, 1, 0, 0}, Case {50, 0, 0, 52.5f}, Case {50, 2, 150, 100},
                          Case {50, 2, -3, 0}, Case {50, 7, 10, 50}}) {
        core->SetVolume(2, c.start);
        core->SetVolume(c.mode, c.value);
        EXPECT_EQ(core->GetVolume(), c.expected) << c.start << " mode " << c.mode;
        // The channel volume is compared as a whole number with the fraction dropped, so 52.5 is
        // seen as 52.
        EXPECT_EQ(VolumeOf(core->GetChannelHandle()), static_cast<int>(c.expected));
    }
}

TEST(AudioCoreTexts, ErrorTextsAndResultCodes)
{
    EXPECT_STREQ(GAudioCore::GetBassErrorText(-1), "Some other mystery error");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(0), "(no Error)");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(4), "The sample buffer was lost");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(26), "Unknown error");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(38), "The channel is a \"decoding channel\"");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(1002), "WMA can't be played: Access denied (user|pass is invalid)");
    EXPECT_STREQ(GAudioCore::GetBassErrorText(1004), "Unknown error");

    struct Case {
        AudioOperation operation;
        int error;
        int32_t result;
    };
    // The same BASS error can mean different things for different operations: 2 gives 1 for a file
    // but 13 for a URL, and 12 gives 4 for a CD track but -1 for a file. The result -1 is what an
    // operation returns for an error it has no code of its own for.
    const Case cases[] = {
        {AudioOperation::File, 2, 1},     {AudioOperation::File, 6, 2},      {AudioOperation::File, 27, 1},
        {AudioOperation::File, 41, 2},    {AudioOperation::File, 1000, 8},   {AudioOperation::File, 1003, 11},
        {AudioOperation::File, 12, -1},   {AudioOperation::Music, 2, 1},     {AudioOperation::Music, 41, 2},
        {AudioOperation::Music, 1000, -1}, {AudioOperation::CDTrack, 12, 4}, {AudioOperation::CDTrack, 13, 6},
        {AudioOperation::CDTrack, 17, 7}, {AudioOperation::CDTrack, 23, -1}, {AudioOperation::CDTrack, 6, 2},
        {AudioOperation::URL, 2, 13},     {AudioOperation::URL, 32, 13},     {AudioOperation::URL, 20, 16},
        {AudioOperation::URL, 40, 15},    {AudioOperation::URL, 41, 12},     {AudioOperation::URL, 6, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapBassErrorToResult(c.operation, c.error), c.result)
            << static_cast<int>(c.operation) << " error " << c.error;
}

TEST_F(AudioCoreSettings, EqualizerBandsAndSwitch)
{
    // Gains are limited to 15 either way, and the getter returns the limited value, not the one
    // passed in.
    for (auto [gain, stored] : {std::pair {20.0f, 15.0f}, {-30.0f, -15.0f}, {4.5f, 4.5f}}) {
        core->SetEqualizerBand(3, gain);
        EXPECT_EQ(core->GetEqualizerBand(3), stored);
    }
    // Set while off, applied when the equalizer comes on.
    core->SetEqualizerBand(7, -6.0f);
    ASSERT_TRUE(Open(media::Wav("eq.wav", "2 sine 440"), AUDIOFORMAT_WAV));
    const DWORD handle = core->GetChannelHandle();
    BASS_FX_DSPPEAKEQ band {};
    band.lBand = 0;
    // With the equalizer off the channel carries no such effect, so even band 0 cannot be read.
    EXPECT_FALSE(BASS_FX_DSP_GetParameters(handle, BASS_FX_DSPFX_PEAKEQ, &band));

    core->EnableEqualizer(true);
    // Switching on twice must not add the bands a second time.
    core->EnableEqualizer(true);
    band.lBand = 7;
    ASSERT_TRUE(BASS_FX_DSP_GetParameters(handle, BASS_FX_DSPFX_PEAKEQ, &band));
    EXPECT_EQ(band.fGain, -6.0f);
    EXPECT_EQ(band.fCenter, 12000.0f);
    EXPECT_EQ(band.lFreq, 44100u);
    // Ten bands, once.
    band.lBand = 10;
    EXPECT_FALSE(BASS_FX_DSP_GetParameters(handle, BASS_FX_DSPFX_PEAKEQ, &band));

    // While the equalizer is on, a new gain reaches the playing channel at once.
    core->SetEqualizerBand(7, 9.0f);
    band.lBand = 7;
    ASSERT_TRUE(BASS_FX_DSP_GetParameters(handle, BASS_FX_DSPFX_PEAKEQ, &band));
    EXPECT_EQ(band.fGain, 9.0f);

    // The next song gets it in its start.
    ASSERT_TRUE(Open(media::Wav("eq2.wav", "2 sine 440"), AUDIOFORMAT_WAV));
    // Band 9 is the last of the ten, so finding it right after Open shows that the new channel got
    // the full set.
    band.lBand = 9;
    EXPECT_TRUE(BASS_FX_DSP_GetParameters(core->GetChannelHandle(), BASS_FX_DSPFX_PEAKEQ, &band));

    core->EnableEqualizer(false);
    band.lBand = 0;
    EXPECT_FALSE(BASS_FX_DSP_GetParameters(core->GetChannelHandle(), BASS_FX_DSPFX_PEAKEQ, &band));
}

}  // namespace
