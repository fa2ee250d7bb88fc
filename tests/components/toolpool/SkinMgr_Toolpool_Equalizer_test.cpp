/*
 * Drives the equalizer of the running program from the toolpool's preset list and curve, and
 * checks that the window, the stored settings and the audio core agree. Each of the ten bands has
 * a mark from 0 to 100, with 50 as flat; settings hold 50 minus the mark, and the player gets that
 * times 0.3, in dB from -15 to 15. The restart tests let one run save its configuration, rewrite
 * the file, and start the program again on it. The last test measures the played samples, so it
 * covers the sound itself and not just the numbers.
 */
#include "audio/AudioCore.h"
#include "components/toolpool/EqualizerPresets.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/Bass.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "tests/TestFiles.h"
#include "tests/components/toolpool/ToolpoolFixture.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quorix::test::PumpUntil;

// Returns a reference into the global settings, so a caller that keeps it sees later changes.
CConfigValue& Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path);
}

// The number is the preset's value, not its place in the list; -1 stands for the custom curve.
int StoredPreset()
{
    return Setting("quorix_cfg/toolpool/equalizer:preset").GetVariant(0).GetInt();
}

// The curve's marks sit on whole pixels of its 100-pixel height.
constexpr float kMarkStep = 1.0f;

TEST_F(ToolpoolTest, EachPresetSetsTheCurveTheSettingAndWhatThePlayerApplies)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        // ToggleEnableBox flips the box, so the test must know that it starts unchecked for the
        // toggle to mean on.
        ASSERT_FALSE(toolpool.EnableBox().GetCheck()) << "the equalizer starts off";
        ToggleEnableBox(toolpool);
        EXPECT_TRUE(g_pAudioCore->IsEqualizerEnabled());
        EXPECT_TRUE(toolpool.Curve().IsEnabled());

        for (int value = 0; value < kBuiltInPresetCount; ++value) {
            const BuiltInPreset& preset = kBuiltInPresets[static_cast<size_t>(value)];
            ASSERT_TRUE(toolpool.Presets().SelectByValue(static_cast<DWORD>(value)));
            EXPECT_EQ(StoredPreset(), value);
            EXPECT_EQ(toolpool.Presets().GetText(), preset.name);
            for (int band = 0; band < 10; ++band) {
                const float mark = toolpool.GetEqualizerBand(band);
                // A gain of 15 puts the mark at 35, and a gain beyond 50 either way is held at the
                // edge. The tolerance allows for the mark landing on a whole pixel.
                EXPECT_NEAR(mark, std::clamp(50.0f - preset.gains[static_cast<size_t>(band)], 0.0f, 100.0f), kMarkStep)
                    << preset.name << " band " << band;
                // The expected value comes from the mark read back, not from the preset, because
                // the player follows the mark after its rounding. A mark of 35 gives 15 * 0.3 =
                // 4.5 dB.
                EXPECT_FLOAT_EQ(g_pAudioCore->GetEqualizerBand(band), std::clamp((50.0f - mark) * 0.3f, -15.0f, 15.0f))
                    << preset.name << " band " << band;
            }
        }
        ASSERT_TRUE(toolpool.Presets().SelectByValue(0));
        for (int band = 0; band < 10; ++band)
            EXPECT_EQ(toolpool.GetEqualizerBand(band), 50.0f) << "Normal is flat";
        // Band numbers just outside 0 to 9 are answered with the flat mark.
        EXPECT_EQ(toolpool.GetEqualizerBand(-1), 50.0f);
        EXPECT_EQ(toolpool.GetEqualizerBand(10), 50.0f);

        // A heading is no curve: nothing changes.
        toolpool.Presets().SetCurSel(2, TRUE);
        // SetCurSel takes a place in the list and SelectByValue a preset's value, so the 2 above
        // is a heading and not the preset with value 2.
        EXPECT_EQ(StoredPreset(), 0);
        EXPECT_EQ(toolpool.GetEqualizerBand(0), 50.0f);
    });
}

TEST_F(ToolpoolTest, EditingTheCurveMakesItTheCustomOneWhichPresetsLeaveAlone)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        ToggleEnableBox(toolpool);
        ASSERT_TRUE(toolpool.Presets().SelectByValue(13));
        // A mark of 20 is stored as 50 - 20 = 30 and played as 30 * 0.3 = 9 dB. The edit also
        // switches the choice from preset 13 to the custom curve.
        EditCurve(toolpool, 4, 20.0f);
        EXPECT_EQ(StoredPreset(), -1);
        EXPECT_EQ(toolpool.Presets().GetText(), "Custom");
        EXPECT_EQ(static_cast<int>(toolpool.Presets().GetItemValue(toolpool.Presets().GetCurSel())), -1);
        const CConfigValue& custom = Setting("quorix_cfg/toolpool/equalizer:custom");
        EXPECT_FLOAT_EQ(custom.GetVariant(4).GetFloat(), 30.0f);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetEqualizerBand(4), 9.0f);
        // Band 0 was not edited and still has preset 13's mark. It is kept here to show later that
        // the custom curve took over all the bands and not just the edited one.
        const float rockBand0 = toolpool.GetEqualizerBand(0);

        ASSERT_TRUE(toolpool.Presets().SelectByValue(0));
        EXPECT_FLOAT_EQ(custom.GetVariant(4).GetFloat(), 30.0f) << "a preset leaves the custom curve";
        ASSERT_TRUE(toolpool.Presets().SelectByValue(static_cast<DWORD>(-1)));
        EXPECT_EQ(toolpool.GetEqualizerBand(4), 20.0f);
        EXPECT_EQ(toolpool.GetEqualizerBand(0), rockBand0) << "the rest of the curve it was edited from";

        // Off, the curve cannot be edited, and a preset is still stored and applied.
        ToggleEnableBox(toolpool);
        EXPECT_FALSE(g_pAudioCore->IsEqualizerEnabled());
        EXPECT_FALSE(toolpool.Curve().IsEnabled());
        ASSERT_TRUE(toolpool.Presets().SelectByValue(3));
        EXPECT_EQ(StoredPreset(), 3);
    });
}

TEST_F(ToolpoolTest, TheCustomCurveAndTheSwitchSurviveARestartAsWholeGains)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        ToggleEnableBox(toolpool);
        // The edit makes sure that the saved file has a custom curve to replace.
        EditCurve(toolpool, 0, 30.0f);
    });
    // Written by hand: fractional gains, and a preset number no entry has.
    const std::filesystem::path file = home / "quorix.cfg";
    std::string text = quorix::test::ReadBytes(file);
    // regex_replace returns the text unchanged when nothing matches, so a missing entry has to be
    // caught before it.
    ASSERT_NE(text.find("custom:"), std::string::npos);
    text = std::regex_replace(text, std::regex("custom:[^;]*;"), "custom: 12.6 -3.9 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0;");
    text = std::regex_replace(text, std::regex("preset:[^;]*;"), "preset: 18;");
    quorix::test::WriteBytes(file, text);

    // Set at the end of the callback, so a start in which the toolpool never appeared cannot pass
    // unnoticed.
    bool checked = false;
    StartAgain([&] {
        if (!MadeToolpool())
            return false;
        CSkinMgr_Toolpool& toolpool = *GToolpool;
        EXPECT_TRUE(toolpool.EnableBox().GetCheck());
        // Here -1 is a list position and means that nothing is selected; it is not the custom
        // curve's value of -1, which the next line selects.
        EXPECT_EQ(toolpool.Presets().GetCurSel(), -1) << "18 matches no entry";
        EXPECT_TRUE(toolpool.Presets().SelectByValue(static_cast<DWORD>(-1)));
        EXPECT_EQ(toolpool.GetEqualizerBand(0), 38.0f) << "12.6 comes back as 12";
        // Fractions are cut off towards zero: -3.9 becomes -3 and the mark 50 + 3 = 53, where
        // rounding down would give 54.
        EXPECT_EQ(toolpool.GetEqualizerBand(1), 53.0f) << "-3.9 comes back as -3";
        checked = true;
        return true;
    });
    EXPECT_TRUE(checked);
}

// The toolpool is made on its first show; until then the player plays the
// stored equalizer just as the window then applies it.
TEST_F(ToolpoolTest, BeforeTheWindowIsMadeThePlayerPlaysTheStoredEqualizerAsTheWindowWould)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) { ToggleEnableBox(toolpool); });
    const std::filesystem::path file = home / "quorix.cfg";
    // Each case edits this one saved text, so nothing carries over from the run before it.
    const std::string saved = quorix::test::ReadBytes(file);
    struct Case {
        const char* preset;
        const char* custom;
        bool flat;
    };
    // In the custom case the gains 12.6, -3.9 and 40 are played as 12, -3 and 40 times 0.3, that
    // is 3.6, -0.9 and 12 dB.
    const Case cases[] = {
        {"3", "0 0 0 0 0 0 0 0 0 0", false},        // "Dance"
        {"-1", "12.6 -3.9 0 0 0 0 0 0 0 40", false},  // the custom curve, as whole gains
        {"18", "0 0 0 0 0 0 0 0 0 0", false},       // no entry: where the marks rest
        {"0", "5 5 5 5 5 5 5 5 5 5", true},         // "Normal"
    };
    for (const Case& c : cases) {
        std::string text = std::regex_replace(saved, std::regex("custom:[^;]*;"), std::string("custom: ") + c.custom + ";");
        text = std::regex_replace(text, std::regex("preset:[^;]*;"), std::string("preset: ") + c.preset + ";");
        quorix::test::WriteBytes(file, text);
        bool checked = false;
        StartAgain([&] {
            if (!GQuorixWnd || !GQuorixWnd->IsWindowVisible())
                return false;
            EXPECT_EQ(GToolpool, nullptr) << "hidden, it is not made at the start";
            EXPECT_TRUE(g_pAudioCore->IsEqualizerEnabled());
            // The player's gains are noted while no toolpool exists, so they can come from nothing
            // but the stored settings.
            float before[10];
            bool flat = true;
            for (int band = 0; band < 10; ++band) {
                before[band] = g_pAudioCore->GetEqualizerBand(band);
                flat = flat && before[band] == 0.0f;
            }
            EXPECT_EQ(flat, c.flat) << "preset " << c.preset;
            GSkinMgr->ToggleToolpool();
            EXPECT_NE(GToolpool, nullptr);
            // The ASSERT macros return nothing and cannot be used in a callback that returns a
            // bool. Leaving here keeps checked false.
            if (!GToolpool)
                return true;
            for (int band = 0; band < 10; ++band) {
                // Making the window must not change what is played, and the marks it shows must
                // lead to the same gains by the usual formula.
                EXPECT_FLOAT_EQ(g_pAudioCore->GetEqualizerBand(band), before[band])
                    << "preset " << c.preset << " band " << band;
                EXPECT_FLOAT_EQ(before[band],
                                std::clamp((50.0f - GToolpool->GetEqualizerBand(band)) * 0.3f, -15.0f, 15.0f));
            }
            checked = true;
            return true;
        });
        EXPECT_TRUE(checked) << "preset " << c.preset;
    }
}

// The level in dB of what the player's channel last handed to the device.
double HeardLevel()
{
    std::vector<int16_t> samples(4096 * 2);
    // The call returns a number of bytes, or -1 as a DWORD on failure, which is why the count is
    // divided by the sample size below.
    const DWORD got = BASS_ChannelGetData(g_pAudioCore->GetChannelHandle(), samples.data(),
                                          static_cast<DWORD>(samples.size() * sizeof(int16_t)));
    if (got == static_cast<DWORD>(-1) || got == 0)
        return -200.0;
    double sum = 0;
    for (size_t i = 0; i < got / sizeof(int16_t); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    // The mean square in dB, measured against a sample value of 1. The small term keeps silence
    // finite at -90 instead of taking the logarithm of zero.
    return 10 * std::log10(sum / static_cast<double>(got / sizeof(int16_t)) + 1e-9);
}

// The level once the change has reached the device (the filter settled and
// the heard frames renewed).
double LevelAfterChange()
{
    // The condition is never true, so this waits the full 600 ms while messages are still handled.
    PumpUntil([] { return false; }, 600ms);
    return HeardLevel();
}

TEST_F(ToolpoolTest, TheCurveChangesWhatThePlayerPlays)
{
    const std::string tone = media::Wav("eq_tone.wav", "20 sine 1000 vol 0.2");
    RunWith({"-no_default_xpl", tone}, [&](CSkinMgr_Toolpool& toolpool) {
        ASSERT_TRUE(PumpUntil([] { return GPlaylist && GPlaylist->GetSongCount() == 1; }, 5s));
        GPlayer->Play();
        ASSERT_TRUE(PumpUntil([] { return g_pAudioCore->GetState() == BASS_ACTIVE_PLAYING; }, 5s));
        // Measured before the equalizer is switched on. The checks below use differences from it,
        // so the tone's own level drops out.
        const double flat = LevelAfterChange();
        ASSERT_GT(flat, 40.0) << "the tone is heard";

        ToggleEnableBox(toolpool);
        ASSERT_TRUE(toolpool.Presets().SelectByValue(0));
        EXPECT_NEAR(LevelAfterChange() - flat, 0.0, 0.3) << "Normal";

        // One band alone: 1000 Hz is band 4's centre, its gain is what it plays.
        EditCurve(toolpool, 4, 20.0f);
        // Mark 20 gives (50 - 20) * 0.3 = 9 dB, and mark 80 below gives -9 dB.
        EXPECT_NEAR(LevelAfterChange() - flat, 9.0, 0.7) << "band 4 at +9 dB";
        EditCurve(toolpool, 4, 80.0f);
        EXPECT_NEAR(LevelAfterChange() - flat, -9.0, 0.7) << "band 4 at -9 dB";

        // "Club" lifts bands 3 to 5 by 4.5 dB each: at least that much at 1000 Hz.
        ASSERT_TRUE(toolpool.Presets().SelectByValue(2));
        EXPECT_GT(LevelAfterChange() - flat, 4.4);

        // The lifting preset is still selected, so a return to the first level shows that the
        // switch itself takes the filter out.
        ToggleEnableBox(toolpool);
        EXPECT_NEAR(LevelAfterChange() - flat, 0.0, 0.3) << "off";
    });
}

}  // namespace
