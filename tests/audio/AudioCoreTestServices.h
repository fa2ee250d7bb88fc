/*
 * Sets up an audio core that can be tested without a sound card or a player. The fixture writes
 * the settings, installs the fake services and then creates and initialises the core, which gets
 * its volume controls from those services. Every control works on the one FakeMixer inside them,
 * so a test can look at the mixer from outside. Sync procedures count their calls in a global that
 * tests can poll.
 */
#pragma once
// The audio core under test: its settings registered with the shell's
// defaults, a fake system mixer, the library on the "no sound" device, and
// sync procedures that count what the player's would post.

#include "audio/AudioCore.h"
#include "audio/AudioServices.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorix::test {

// What the fake mixer line holds; shared by every control made over it.
struct FakeMixer {
    float volume = 50.0f;
    // Without a sound card the control answers -1 and sets nothing.
    bool device = true;
    // Counts the controls ever requested, while alive counts those not yet destroyed; together
    // they show whether the core lets go of a control it replaces.
    int made = 0;
    int alive = 0;
    // Stays -1 until a control has been created.
    int mode = -1;
    AudioNotifyCallback callback = nullptr;
};

class FakeVolumeCtrl final : public AudioVolumeCtrl {
public:
    explicit FakeVolumeCtrl(FakeMixer& mixer) : m_mixer(mixer) { ++m_mixer.alive; }
    ~FakeVolumeCtrl() override { --m_mixer.alive; }
    bool Create(BYTE mode, AudioNotifyCallback callback) override
    {
        m_mixer.mode = mode;
        // Kept so that a test can call it and play a change made by another program.
        m_mixer.callback = callback;
        return true;
    }
    float GetVolume() override { return m_mixer.device ? m_mixer.volume : -1.0f; }
    void SetVolume(float volume) override
    {
        if (m_mixer.device)
            m_mixer.volume = std::clamp(volume, 0.0f, 100.0f);
    }

private:
    FakeMixer& m_mixer;
};

class FakeCoreServices final : public AudioServices {
public:
    int32_t Playlist_IsGrouped() override { return 0; }
    CString Playlist_GetGroupHeadFormat() override { return DEFAULT_GROUPHEAD_FORMAT; }
    CString Playlist_GetSongTitleFormat() override { return DEFAULT_SONGTITLE_FORMAT; }
    void Playlist_SetTitlesChanged() override {}
    void SkinMgr_Infobox_UpdateGeneral(HWND, bool, int32_t) override {}
    void SkinMgr_Playlist_SetDirty() override {}
    std::unique_ptr<AudioVolumeCtrl> VolumeCtrl_New() override
    {
        ++mixer.made;
        // The control keeps a reference to the mixer, so these services must outlive every control
        // they hand out.
        return std::make_unique<FakeVolumeCtrl>(mixer);
    }
    FakeMixer mixer;
};

// What the player's sync procedures would post to the main window.
struct PlayerPosts {
    // The counters are atomic and the title has a lock because sync procedures can be called on a
    // thread of the library's.
    std::atomic<int> ends {0};
    std::atomic<int> titles {0};
    std::atomic<int> stalls {0};
    std::mutex lock;
    std::string lastTitle;
};
// One object for all the sources that include this header; it lasts from test to test, so SetUp
// resets the counters.
inline PlayerPosts g_posts;

inline void CALLBACK FakeSync_End(HSYNC, DWORD, DWORD, void*)
{
    ++g_posts.ends;
}
inline void CALLBACK FakeSync_Meta(HSYNC, DWORD, DWORD, void* title)
{
    std::lock_guard<std::mutex> guard(g_posts.lock);
    // The text is stored before the counter goes up, so a test that has seen the count and takes
    // the lock finds the title that belongs to it.
    g_posts.lastTitle = static_cast<CString*>(title)->GetString();
    ++g_posts.titles;
}
inline void CALLBACK FakeSync_Stall(HSYNC, DWORD, DWORD, void*)
{
    ++g_posts.stalls;
}

inline void SetSetting(const char* path, int kind, int value)
{
    // Adds the setting if it is not there yet, so the order in which tests register them does not
    // matter.
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
}

class AudioCoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // No sound card: the library falls back to its "no sound" device.
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        // The rate is global to the library; it is set back here and in TearDown, so a test that
        // speeds up the clock does not affect the next.
        audiolib::Clock::SetRate(1.0);
        SetSetting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 100);
        SetSetting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 0);
        SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, 0);
        SetSetting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 1);
        SetSetting("quorix_cfg/playback/crossfade:duration", ConfigKind_Int, 400);
        g_posts.ends = 0;
        g_posts.titles = 0;
        g_posts.stalls = 0;
        // The services are in place before the core exists, as it may ask for them from its
        // constructor on.
        SetAudioServices(&services);
        core = std::make_unique<GAudioCore>();
        g_pAudioCore = core.get();
        CString error;
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(core->InitSystem(error)) << error.GetString();
    }
    void TearDown() override
    {
        // The core goes first, while the global pointer and the services it may still use are
        // valid.
        core.reset();
        g_pAudioCore = nullptr;
        SetAudioServices(nullptr);
        audiolib::Clock::SetRate(1.0);
    }

    bool Open(const std::string& path, int format, int32_t* result = nullptr)
    {
        return core->OpenFile(path.c_str(), format, FakeSync_End, result);
    }
    static int VolumeOf(DWORD handle)
    {
        DWORD volume = 0;
        // -1 marks a handle the library no longer knows, which keeps it apart from a channel at
        // volume 0.
        return BASS_ChannelGetAttributes(handle, nullptr, &volume, nullptr) ? static_cast<int>(volume) : -1;
    }
    static bool Exists(DWORD handle) { return BASS_ChannelGetAttributes(handle, nullptr, nullptr, nullptr) != FALSE; }

    // Declared before the core, so that it is destroyed after it.
    FakeCoreServices services;
    std::unique_ptr<GAudioCore> core;
};

}  // namespace quorix::test
