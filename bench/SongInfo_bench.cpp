// Speed goals of the song information dialog over 1,000 songs: opening it
// to the finished summary of their lengths, and writing one changed field
// into 1,000 MP3 files (through the "SongInfo" task, and the writes alone).
#include "app/RuntimeServicesImpl.h"
#include "app/SettingsRegistry.h"
#include "app/window/TaskBodies.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "dialogs/SongInfoDialog.h"
#include "platform/win32/Window.h"
#include "platform/win32/files/FileSave.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "runtime/Heap.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures the song information dialog from the outside: each benchmark builds one Program before
// its timed loop, so neither making the files nor filling the playlist counts. The two dialog
// benchmarks call the dialog's handlers directly and then pump messages on their own thread until
// the dialog shows the state they wait for. The third opens no dialog and calls the tag writer on
// the same paths, so its figures can be set against the save through the task. Files stay changed
// between iterations, which is why the written titles carry a counter.
constexpr int kSongs = 1000;

// A running program's pieces: settings, the built-in language and skin, a
// main window, the task and a playlist of 1,000 tagged MP3 files.
struct Program {
    Program()
    {
        // A static initialiser runs once per process, however many Program objects the benchmarks
        // construct.
        static const bool configured = (ConfigureHeap(), true);
        (void)configured;
        setenv("QUORIX_HOME", home.Path().c_str(), 1);
        // The last argument 0 keeps a platform already set in the environment, while QUORIX_HOME
        // above is always replaced.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        language.Init();
        GLanguageMgr = &language;
        SetRuntimeServices(&services);
        manager.LoadDefaultConfig();
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        tasks.AddTask("SongInfo", VirtualTask_SongInfo, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
        GTaskMgr = &tasks;
        GPlaylist = &playlist;

        const std::string wav = (home.Path() / "tone.wav").string();
        const std::string mp3 = (home.Path() / "tone.mp3").string();
        // One tone is encoded once and then copied; without tone.mp3 the first copy_file below
        // throws.
        std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1 sine 440 >/dev/null 2>&1 && lame --quiet -t "
                     "--tt Title --ta Artist -b 128 '" + wav + "' '" + mp3 + "'").c_str());
        for (int i = 0; i < kSongs; ++i) {
            const std::string path = (home.Path() / ("song" + std::to_string(i) + ".mp3")).string();
            std::filesystem::copy_file(mp3, path);
            auto song = std::make_unique<CSong>();
            song->m_strPath = path.c_str();
            song->m_nFormat = SONGFORMAT_MP3;
            // Lengths are assigned, not read from the one-second files: they run from 60 to 299
            // and repeat, so song 250 gets 60 + 10 = 70.
            song->m_fLength = 60.0f + static_cast<float>(i % 240);
            song->m_nFlags = SONGFLAG_LOADED;
            song->m_nSongID = static_cast<DWORD>(i + 1);
            playlist.AppendSong(song.get(), false, false, false, ACCESS_ID_NONE);
            // Moving the pointer does not move the song, so the address given to the playlist
            // above stays the same.
            songs.push_back(std::move(song));
        }
    }
    ~Program()
    {
        // Tasks are removed first, while the playlist, services and language are still in place.
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        GPlaylist = nullptr;
        manager.ExitSystem();
        SetRuntimeServices(nullptr);
        GLanguageMgr = nullptr;
    }

    void Open(CSongInfoDialog& dialog)
    {
        // The songs are handed over before the window is created.
        for (auto& song : songs)
            dialog.AddSong(*song);
        dialog.Create();
    }

    // Runs the loop until the condition holds.
    static void PumpUntil(const std::function<bool()>& condition)
    {
        MSG message;
        // There is no time limit: a condition that never becomes true keeps the loop running.
        while (!condition()) {
            while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
            // Yields the processor between rounds; a timed wait can therefore end some 200
            // microseconds or more after the condition came true.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void WaitForTask()
    {
        PumpUntil([this] { return !tasks.IsTaskExecuting("SongInfo"); });
    }

    // Declared first, so the folder is destroyed after all other members.
    quorix::test::TemporaryFolder home{"quorix-bench-songinfo"};
    LanguageMgr language;
    RuntimeServicesImpl services;
    CSkinMgr manager;
    CSkinWnd main;
    MainThreadCalls calls;
    TaskMgr tasks;
    CPlaylist playlist;
    std::vector<std::unique_ptr<CSong>> songs;
};

void BM_OpenOnThousandSongsToSummary(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        CSongInfoDialog dialog;
        program.Open(dialog);
        // Find returns 0 only when the text begins with "Files:"; absent text gives -1.
        Program::PumpUntil([&] { return dialog.GetInfoValues().GetText().Find("Files:") == 0; });
        state.PauseTiming();
        // Closing is untimed and ordered: cancel, let the task end, pump until the dialog reports
        // done, and only then destroy its window.
        dialog.OnCancel();
        program.WaitForTask();
        Program::PumpUntil([&] { return dialog.GetWorkState() == SONGINFO_DONE; });
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOnThousandSongsToSummary)->Unit(benchmark::kMillisecond);

// The whole save through the task, with its pause of 5 ms after each song.
void BM_SaveOneFieldIntoThousandMp3s(benchmark::State& state)
{
    Program program;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CSongInfoDialog dialog;
        program.Open(dialog);
        // The edit waits until the dialog is idle and has a page selected.
        Program::PumpUntil([&] { return dialog.GetWorkState() == SONGINFO_IDLE && dialog.GetPage() >= 0; });
        // A new number each round makes every save write a title that differs from the one before.
        dialog.GetFieldEdit(SONGINFO_TITLE).SetText(("Round " + std::to_string(++round)).c_str());
        dialog.OnFieldChanged(SONGINFO_TITLE);
        state.ResumeTiming();
        dialog.OnSave();
        Program::PumpUntil([&] { return dialog.GetWorkState() == SONGINFO_DONE; });
        state.PauseTiming();
        program.WaitForTask();
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
}
// At 5 ms for each of 1,000 songs, the pauses alone come to about 5 s per iteration.
BENCHMARK(BM_SaveOneFieldIntoThousandMp3s)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same writes without the task's pauses: what the files cost, with a
// flush of the folder after each file (0) or once at the end as the task does (1).
void BM_WriteOneFieldIntoThousandMp3s(benchmark::State& state)
{
    Program program;
    int round = 0;
    for (auto _ : state) {
        // Lives for one pass over the songs, so the work of its destructor falls inside the timed
        // iteration.
        std::optional<FolderFlushBatch> folders;
        if (state.range(0))
            folders.emplace();
        Id3TagEdit edit;
        edit.title = CString(("Write " + std::to_string(++round)).c_str());
        CString why;
        for (auto& song : program.songs)
            benchmark::DoNotOptimize(WriteId3TagEdit(song->m_strPath, edit, why));
    }
}
BENCHMARK(BM_WriteOneFieldIntoThousandMp3s)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

}  // namespace
