// Once work is done the main thread rests: what the loading thread and the
// playlist's action thread ask of it while they work comes in a few timers
// and calls, not in one per song, and nothing of it is left behind.

#include "platform/win32/window/WindowObject.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using quorix::test::WriteBytes;

// The main thread's timers, with and without a window.
size_t Timers()
{
    auto& queue = quorix::win::QueueOf(std::this_thread::get_id());
    std::lock_guard guard(queue.mutex);
    return queue.timers.Count();
}

// The messages posted to the main thread that wait to be taken.
size_t Posted()
{
    auto& queue = quorix::win::QueueOf(std::this_thread::get_id());
    std::lock_guard guard(queue.mutex);
    return queue.posted.size();
}

// What the main window's general info box shows.
std::string GeneralBoxText()
{
    const SkinnedWindowRecord* record = CSkinMgr::FindRecord(GQuorixWnd);
    if (!record)
        return {};
    for (const auto& box : record->m_Infoboxes) {
        if (box->nId != Infobox_General)
            continue;
        std::string text;
        box->lock.Lock();
        for (INT_PTR i = 0; i < box->texts.GetSize(); ++i)
            text += box->texts[i].GetString();
        box->lock.Unlock();
        return text;
    }
    return {};
}

class MainThreadRestTest : public QuorixAppFixture {};

// A list of thousands of entries appended at full speed, then sorted: while
// the list loads, and other requests for the info box come as fast as they
// can, the info box's pace holds one timer at most, and after it the timers
// are those of before; the sort leaves no call per song waiting for the main
// thread.
TEST_F(MainThreadRestTest, AfterALargeAppendAndASortOnlyTheTimersOfBeforeAreLeft)
{
    constexpr int kEntries = 3000;
    const std::string song = media::Wav("rest_song.wav", "0.5 sine 440");
    std::string entries;
    for (int i = 0; i < kEntries; ++i)
        entries += song + "\n";
    const std::string list = (home / "large.m3u").string();
    WriteBytes(list, entries);
    WriteBytes(home / "quorix.cfg", "quorix_cfg {\n loading { load_timeout: 0; }\n}\n");

    size_t before = 0, most = 0, afterLoad = 0, waitingAfterSort = 0, afterSort = 0;
    std::string shown;
    Clock::time_point since;
    std::jthread requests;
    const auto loaded = [] {
        return GPlaylist->GetSongCount() == kEntries && GLoadingMgr->GetQueueCount() == 0 &&
               !GLoadingMgr->IsLoadingPlaylist();
    };
    const auto restedFor = [&](std::chrono::milliseconds span) { return Clock::now() - since >= span; };
    RunStages({}, {
        {nullptr, [&] { since = Clock::now(); }},
        {[&] { return restedFor(std::chrono::seconds(1)); }, [&] {
            before = Timers();
            GLoadingMgr->HandleFileInput_Append(list.c_str(), "", nullptr);
            requests = std::jthread([](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    GetPlaylistServices().SkinMgr_Infobox_UpdateGeneral(0, 1, 0);
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
        }},
        {[&] {
            most = std::max(most, Timers());
            return loaded();
        }, [&] {
            requests.request_stop();
            requests.join();
            since = Clock::now();
        }},
        {[&] { return restedFor(std::chrono::milliseconds(500)); }, [&] {
            afterLoad = Timers();
            shown = GeneralBoxText();
            GPlaylist->Arrange(ARRANGE_KEY_FILENAME);
            // The main thread takes nothing meanwhile: what the sort posted waits here.
            const auto end = Clock::now() + std::chrono::seconds(60);
            while (GPlaylist->GetArrangeState() != ARRANGE_STATE_IDLE && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            waitingAfterSort = Posted();
            since = Clock::now();
        }},
        {[&] { return restedFor(std::chrono::milliseconds(500)); }, [&] { afterSort = Timers(); }},
    });
    ASSERT_FALSE(unfinished) << "the list was not loaded";
    EXPECT_LE(most, before + 2) << "timers alive while the list loaded";
    EXPECT_LE(afterLoad, before) << "timers alive after the load";
    EXPECT_NE(shown.find("Playlist: " + std::to_string(kEntries) + " songs"), std::string::npos) << shown;
    EXPECT_LT(waitingAfterSort, 50u) << "calls posted by the sort";
    EXPECT_LE(afterSort, before) << "timers alive after the sort";
}

}  // namespace
