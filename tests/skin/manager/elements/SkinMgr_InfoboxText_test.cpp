// The texts of the main window's info boxes in the built-in skin, against the
// real player on the "no sound" device: what the general box shows and how
// its timer rotates it, the time box and the seek bar that shows the same
// time, holding and temporary messages, and texts set on another thread,
// which reach the screen only when the main thread composes.

#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/language/LanguageMgr.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/controls/windows/AdvToolTip.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/SkinManagerServices.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/playlist/PlayerFixture.h"
#include "tests/playlist/PlaylistTestServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quorix::test;

// Holds what the skin manager asks of the main thread until the test runs it.
class QueuedSkinServices final : public SkinManagerServices {
public:
    QueuedSkinServices() { SetSkinManagerServices(this); }
    ~QueuedSkinServices() override { SetSkinManagerServices(nullptr); }

    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
    void RunOnMainThread(std::function<void()> call) override
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }
    size_t RunPending()
    {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard guard(m_lock);
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
        return calls.size();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
};

// The segments joined; a coloured one as "[#RRGGBB]text".
std::string Text(SkinInfobox& box)
{
    std::string text;
    box.lock.Lock();
    for (INT_PTR i = 0; i < box.texts.GetSize(); ++i) {
        const std::string segment = box.texts[i].GetString();
        text += segment.size() >= 8 && segment[0] == '\x07' ? "[" + segment.substr(1, 7) + "]" + segment.substr(8)
                                                             : segment;
    }
    box.lock.Unlock();
    return text;
}

class InfoboxText : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        ASSERT_TRUE(language.Init());
        GLanguageMgr = &language;
        ASSERT_TRUE(manager.LoadDefaultConfig());
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
        record = manager.GetMainRecord();
        ASSERT_TRUE(record && record->m_Infoboxes.size() == 2u);
        general = record->m_Infoboxes[0].get();
        time = record->m_Infoboxes[1].get();
        Compose();
    }
    void TearDown() override
    {
        manager.ExitSystem();
        GLanguageMgr = nullptr;
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
        PlayerTest::TearDown();
    }

    // One tick of the general box's timer.
    void Tick() { CSkinMgr::Infobox_TimerProc(window.GetSafeHwnd(), WM_TIMER, general->nTimer, 0); }

    // What the main thread does with the requests waiting for it.
    void Compose()
    {
        PumpWaiting();
        manager.SkinBuffer_Update(*record, false);
    }

    // The buffer's pixels inside a box.
    std::vector<COLORREF> Pixels(const SkinInfobox& box)
    {
        const RECT& rect = box.region.GetBox();
        std::vector<COLORREF> pixels;
        const HDC dc = record->m_BackBuffer.GetDC("test");
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        }
        record->m_BackBuffer.ReleaseDC(dc);
        return pixels;
    }

    // Whether the box asked for a redraw since the last look (the request is taken).
    bool RedrawAsked()
    {
        MSG posted{};
        bool asked = false;
        while (PeekMessageA(&posted, window.GetSafeHwnd(), WM_USER + 0x1A, WM_USER + 0x1A, PM_REMOVE))
            asked = true;
        return asked;
    }

    // A song of 70.5 s, playing and paused at 65.5 s.
    void PauseLateInLongSong()
    {
        Load({media::Wav("long.wav", "70.5 sine 300")});
        player->Play();
        player->Pause();
        ASSERT_NE(core->SetSeek(8, static_cast<QWORD>(65.5 * 44100 * 4)), SEEK_REFUSED);
    }

    QueuedSkinServices skinServices;
    LanguageMgr language;
    CSkinMgr manager;
    CSkinWnd window;
    SkinnedWindowRecord* record = nullptr;
    SkinInfobox* general = nullptr;
    SkinInfobox* time = nullptr;
};

TEST_F(InfoboxText, StoppedTheGeneralBoxSummarisesThePlaylistAndStaysThere)
{
    EXPECT_NE(general->nTimer, 0u);
    EXPECT_EQ(Text(*general), "Playlist: no songs loaded");
    Tick();
    EXPECT_EQ(general->nKind, InfoKind_Summary);

    // The loading of the first songs starts playing them.
    Load(Songs(3));
    player->Stop();
    manager.Infobox_UpdateGeneral(nullptr, false, false);
    EXPECT_EQ(Text(*general), "Playlist: 3 songs | 6 <Second:Plural>");
    // One selected song is no selection summary.
    playlist->Select_Single(1);
    manager.Infobox_UpdateGeneral(nullptr, true, false);
    EXPECT_EQ(Text(*general), "Playlist: 3 songs | 6 <Second:Plural>");
    playlist->Select_Add(2, -1);
    manager.Infobox_UpdateGeneral(nullptr, true, false);
    EXPECT_EQ(Text(*general), "Selection: 2 songs | 4 <Second:Plural>");
    playlist->Select_Clear();
    playlist->RemoveSongAt(0, false, false, ACCESS_ID_NONE, false, true);
    playlist->RemoveSongAt(0, false, false, ACCESS_ID_NONE, false, true);
    manager.Infobox_UpdateGeneral(nullptr, true, false);
    EXPECT_EQ(Text(*general), "Playlist: 1 song | 2 <Second:Plural>");
    Tick();
    EXPECT_EQ(general->nKind, InfoKind_Summary);
}

TEST_F(InfoboxText, TheLoadingTextGoesOnceNothingIsLoading)
{
    // Chosen while a request waited; the thread took it before the kept update came.
    manager.Infobox_ShowMessage(nullptr, Infobox_General, InfoKind_Loading, false);
    manager.Infobox_UpdateGeneral(nullptr, true, false);
    EXPECT_EQ(general->nKind, InfoKind_Summary);
    EXPECT_EQ(Text(*general), "Playlist: no songs loaded");
}

TEST_F(InfoboxText, PlayingTheTimerRotatesTitleFormatAndSummary)
{
    Load(Songs(1));
    player->Play();
    player->Pause();
    manager.Infobox_UpdateGeneral(nullptr, false, false);
    EXPECT_EQ(Text(*general), "song0-2");
    const std::vector<std::string> expected = {
        "Audio: " + std::string(player->GetCurrentSong()->m_strBitrate.GetString()) + " kBit/s, 44.1 kHz, 16 bit, Stereo",
        "Playlist: 1 song | 2 <Second:Plural>", "song0-2", "Audio: "};
    for (const std::string& text : expected) {
        Tick();
        EXPECT_EQ(Text(*general).substr(0, text.size()), text);
    }
}

TEST_F(InfoboxText, UpdateProgressCountsTheSongsDone)
{
    ActionTask task;
    Load(Songs(3));
    player->Stop();
    playlist->Select_Single(1);
    const std::pair<int32_t, const char*> updates[] = {{2, "Updating: 1 song of 1 done"},
                                                       {1, "Updating: 3 songs of 3 done"}};
    for (const auto& [mode, text] : updates) {
        playlist->UpdateSongs(mode);
        ASSERT_TRUE(task.WaitIdle(*playlist));
        manager.Infobox_ShowMessage(nullptr, Infobox_General, InfoKind_UpdateProgress, false);
        EXPECT_EQ(Text(*general), text);
    }
}

TEST_F(InfoboxText, AudioFormatShowsTheRateInThousandsAndAChangedPitchHighlighted)
{
    Load({media::Wav("narrow.wav", "2 sine 300", 8000, 1)});
    player->Play();
    player->Pause();
    manager.Infobox_ShowMessage(nullptr, Infobox_General, InfoKind_AudioFormat, false);
    const std::string bitrate = player->GetCurrentSong()->m_strBitrate.GetString();
    EXPECT_EQ(Text(*general), "Audio: " + bitrate + " kBit/s, 8.0 kHz, 16 bit, Mono");

    core->SetSpeed(3, 1.5f);
    manager.Infobox_Format(*general, false);
    EXPECT_EQ(Text(*general), "Audio: " + bitrate + " kBit/s, [#DE4A00]12.0 kHz, 16 bit, Mono");
    EXPECT_EQ(general->texts.GetSize(), 3);

    // The highlight is drawn in its own colour, the rest in the text colour.
    Compose();
    const std::vector<COLORREF> pixels = Pixels(*general);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), manager.GetColor(49)), 0);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), manager.GetColor(48)), 0);
}

TEST_F(InfoboxText, TimeBoxShowsElapsedRemainingAndTotalInTheSkinsOrder)
{
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_EQ(Text(*time), "00:00/00:00");
    PauseLateInLongSong();
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_EQ(Text(*time), "01:05/01:10");

    // A format of the skin's own, with the total first and the remaining time.
    manager.GetSkinConfig().GetValue("quorix_skin/infobox/text/format:time")
        .SetFirstString("%TOTAL__MIN|%02ELAPSED__MIN:%02ELAPSED__SEC_OF_MIN -%REMAINING__TOTAL_SEC");
    manager.LoadSkin_Main(*record);
    time = record->m_Infoboxes[1].get();
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_EQ(Text(*time), "1|01:05 -5");
}

// While a stream connects the engine plays on the song it replaces: the
// time box shows the stream as not yet started from the command on, also
// once paused, whatever the old song's time.
TEST_F(InfoboxText, WhileAStreamConnectsTheTimeBoxShowsItNotYetStarted)
{
    Load({media::Wav("long.wav", "70.5 sine 300")});
    player->Play();
    ASSERT_NE(core->SetSeek(8, static_cast<QWORD>(65.5 * 44100 * 4)), SEEK_REFUSED);
    manager.Infobox_UpdateTime(nullptr);
    ASSERT_EQ(Text(*time), "01:05/01:10");
    media::IcyServer::Options held;
    held.hold = true;
    media::IcyServer server(held);
    Load({server.Url()});

    services.Clear();
    player->PlayIndex(1);
    ASSERT_TRUE(player->IsConnecting());
    ASSERT_GE(core->GetPositionSeconds(), 65.0f) << "the engine no longer plays the old song";
    EXPECT_TRUE(services.Has("time")) << "the command left the old song's time standing";
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_EQ(Text(*time), "00:00/00:00");
    player->Pause();
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_EQ(Text(*time), "00:00/00:00");
    player->Stop();
}

// The seek bar and its tooltip read the same state as the time box: a
// connecting stream stands at its start, not at the old song's place, and
// the bar cannot be dragged, since the player takes no seek meanwhile.
TEST_F(InfoboxText, WhileAStreamConnectsTheSeekBarStandsAtItsStart)
{
    SkinProgbar* bar = manager.GetProgbar(nullptr, Progbar_Seek);
    ASSERT_TRUE(bar && bar->pTooltip);
    Load({media::Wav("long.wav", "70.5 sine 300")});
    player->Play();
    ASSERT_NE(core->SetSeek(8, static_cast<QWORD>(65.5 * 44100 * 4)), SEEK_REFUSED);
    manager.Progbar_UpdateValue(*bar);
    ASSERT_GT(bar->fValue, 90.0f);
    media::IcyServer::Options held;
    held.hold = true;
    media::IcyServer server(held);
    Load({server.Url()});
    // A stream played before keeps the length it had.
    CSong* stream = playlist->GetSongAt(1);
    ASSERT_TRUE(stream);
    stream->m_nLengthBytes = 100 * 44100 * 4;
    stream->m_fLength = 100.0f;
    stream->m_strLength = "01:40";

    player->PlayIndex(1);
    ASSERT_TRUE(player->IsConnecting());
    ASSERT_GE(core->GetPositionSeconds(), 65.0f) << "the engine no longer plays the old song";
    manager.Progbar_UpdateValue(*bar);
    EXPECT_EQ(bar->fValue, 0.0f);
    EXPECT_FALSE(manager.Progbar_IsInteractive(*bar)) << "the bar seeks in the old song";
    EXPECT_EQ(std::string(bar->pTooltip->GetText().GetString()), "Seek");
    player->Stop();
}

TEST_F(InfoboxText, TheTimeBoxAsksForARedrawOnlyWhenItsTextChanges)
{
    PauseLateInLongSong();
    RedrawAsked();
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_TRUE(RedrawAsked());
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_FALSE(RedrawAsked()) << "the same second again shows nothing new";
    EXPECT_EQ(Text(*time), "01:05/01:10");
    ASSERT_NE(core->SetSeek(8, static_cast<QWORD>(66.5 * 44100 * 4)), SEEK_REFUSED);
    manager.Infobox_UpdateTime(nullptr);
    EXPECT_TRUE(RedrawAsked());
    EXPECT_EQ(Text(*time), "01:06/01:10");
}

TEST_F(InfoboxText, TheIdleGeneralBoxTurningToItsOwnTextAsksForNoRedraw)
{
    RedrawAsked();
    Tick();
    EXPECT_EQ(Text(*general), "Playlist: no songs loaded");
    EXPECT_FALSE(RedrawAsked()) << "the timer keeps turning at rest, and nothing new is drawn";
    Load(Songs(2));
    player->Stop();
    RedrawAsked();
    Tick();
    EXPECT_EQ(Text(*general), "Playlist: 2 songs | 4 <Second:Plural>");
    EXPECT_TRUE(RedrawAsked());
}

TEST_F(InfoboxText, HeldBoxNeitherRotatesNorRevertsUntilTheLastRelease)
{
    const UINT_PTR timer = general->nTimer;
    manager.Infobox_HoldMessage(nullptr, Infobox_General, true);
    manager.Infobox_HoldMessage(nullptr, Infobox_General, true);
    EXPECT_EQ(general->nTimer, 0u);
    Load(Songs(1));
    player->Play();
    player->Pause();
    manager.Infobox_NextGeneral(*general, false);
    EXPECT_EQ(general->nKind, InfoKind_Summary);

    manager.Infobox_HoldMessage(nullptr, Infobox_General, false);
    EXPECT_EQ(general->nTimer, 0u);
    manager.Infobox_HoldMessage(nullptr, Infobox_General, false);
    EXPECT_EQ(general->nTimer, timer);
    // A release without a hold leaves the box rotating.
    manager.Infobox_HoldMessage(nullptr, Infobox_General, false);
    EXPECT_EQ(general->nTimer, timer);
    Tick();
    EXPECT_EQ(general->nKind, InfoKind_Title);
}

TEST_F(InfoboxText, ANewTextReachesTheScreenAlsoWhenNotAskedToRepaintAtOnce)
{
    const HWND handle = window.GetSafeHwnd();
    Load(Songs(1));
    player->Play();
    player->Pause();
    Compose();
    ValidateRect(handle, nullptr);
    manager.Infobox_UpdateGeneral(nullptr, false, false);
    RECT dirty{};
    EXPECT_FALSE(GetUpdateRect(handle, &dirty, FALSE));
    // The window's 50 ms update composes it and repaints its spot.
    CSkinMgr::RecordTimerProc(handle, WM_TIMER, record->m_nTimerID, 0);
    ASSERT_TRUE(GetUpdateRect(handle, &dirty, FALSE));
    RECT common{};
    EXPECT_TRUE(IntersectRect(&common, &dirty, &general->region.GetBox()));
}

TEST_F(InfoboxText, TextsSetOnAnotherThreadReachTheScreenOnlyThroughTheMainThread)
{
    PauseLateInLongSong();
    manager.Infobox_UpdateGeneral(nullptr, false, false);
    manager.Infobox_UpdateTime(nullptr);
    manager.Infobox_HoldMessage(nullptr, Infobox_General, true);
    Compose();
    const std::vector<COLORREF> generalBefore = Pixels(*general);
    const std::vector<COLORREF> timeBefore = Pixels(*time);
    const BYTE state = record->m_nState;

    core->SetSeek(8, static_cast<QWORD>(10.5 * 44100 * 4));
    std::thread([&] {
        manager.Infobox_ShowMessage(nullptr, Infobox_General, InfoKind_AudioFormat, true);
        manager.Infobox_UpdateTime(nullptr);
    }).join();
    EXPECT_EQ(Text(*time), "00:10/01:10");
    EXPECT_EQ(Text(*general).substr(0, 7), "Audio: ");
    // Nothing drawn, no update flag of the main thread touched, no timer started.
    EXPECT_EQ(Pixels(*general), generalBefore);
    EXPECT_EQ(Pixels(*time), timeBefore);
    EXPECT_EQ(record->m_nState, state);
    EXPECT_EQ(general->nTimer, 0u);

    EXPECT_EQ(skinServices.RunPending(), 1u);
    EXPECT_NE(general->nTimer, 0u);
    // The window's own thread composes what the other thread asked for.
    EXPECT_TRUE(PumpUntil([&] { return Pixels(*general) != generalBefore && Pixels(*time) != timeBefore; }));
    const std::vector<COLORREF> timeAfter = Pixels(*time);
    EXPECT_NE(std::count(timeAfter.begin(), timeAfter.end(), manager.GetColor(48)), 0);
}

}  // namespace
