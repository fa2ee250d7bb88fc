// The loading manager and the player at the size of a large collection,
// against the real audio core on the "no sound" device:
// - an M3U of 50,000 tagged mp3 files loaded through the loading thread
//   until every song is in the playlist with its tags (goal: at most 2 s);
// - play, next, play: how long the switch to the next song takes (goal: at
//   most 20 ms a song).
// The files are made once per run, in a folder removed at its end, and sit
// in the page cache while they are measured. The load timeout (the loading
// thread's pause after each song, 5 ms by default) is set to 0: with it,
// 50,000 songs would take at least 250 s of sleeping alone.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/Clock.h"
#include "playlist/LoadingMgr.h"
#include "playlist/Player.h"
#include "playlist/Playlist.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/runtime/MessagePump.h"

namespace {

constexpr int M3U_ENTRIES = 50000;

void Setting(const char* path, int kind, int value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
}

// 50,000 copies of a tagged two-second mp3 (the probe reads the headers and
// the tags, not the audio) and the M3U that lists them.
std::string MakeCollection()
{
    const std::string source = media::Mp3Of(media::Wav("tone.wav", "2 sine 440 vol 0.5"), "tone.mp3");
    WriteId3Tags(source.c_str(), "Song title", "Some Band", "An Album", "2004", "3/12");
    const std::filesystem::path folder = media::Folder() / "collection";
    std::filesystem::create_directories(folder);
    const std::filesystem::path list = media::Folder() / "collection.m3u";
    std::ofstream m3u(list);
    m3u << "#EXTM3U\n";
    for (int i = 0; i < M3U_ENTRIES; ++i) {
        const std::string name = "Some Band - Song title " + std::to_string(i) + ".mp3";
        std::filesystem::copy_file(source, folder / name);
        m3u << "#EXTINF:2,Some Band - Song title " << i << "\ncollection/" << name << "\n";
    }
    return list.string();
}

const std::string& Collection()
{
    static const std::string list = MakeCollection();
    return list;
}

// The start-up of the playlist, the player and the loading manager as the program runs them.
struct Program {
    std::unique_ptr<GAudioCore> core;
    std::unique_ptr<CPlaylist> playlist;
    std::unique_ptr<CPlayer> player;
    std::unique_ptr<LoadingMgr> loading;
    bool started = false;

    Program()
    {
        // The autosave at the end goes into a folder of this run.
        setenv("QUORIX_HOME", quorix::test::RunFolder().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "quorix-bench-none", 1);
        audiolib::Clock::SetRate(1.0);
        Setting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 100);
        Setting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 0);
        Setting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, 0);
        Setting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 0);
        Setting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 0);
        core = std::make_unique<GAudioCore>();
        g_pAudioCore = core.get();
        CString error;
        if (!core->InitSystem(error))
            return;
        playlist = std::make_unique<CPlaylist>();
        GPlaylist = playlist.get();
        player = std::make_unique<CPlayer>();
        GPlayer = player.get();
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        started = player->InitSystem() && loading->InitSystem();
    }
    ~Program()
    {
        if (loading)
            loading->ExitSystem();
        if (player)
            player->ExitSystem(true);
        if (playlist)
            playlist->RemoveAllSongs();
        GLoadingMgr = nullptr;
        loading.reset();
        GPlayer = nullptr;
        player.reset();
        GPlaylist = nullptr;
        playlist.reset();
        g_pAudioCore = nullptr;
    }
};

std::atomic<bool> g_listDone{false};

void ListDone(CSong*, int32_t)
{
    g_listDone = true;
}

// Loads the M3U through the loading thread; true when every entry is in the playlist.
bool LoadList(Program& program, const std::string& list)
{
    g_listDone = false;
    program.loading->HandleFileInput_Append(list.c_str(), "", ListDone);
    return quorix::test::PumpUntil([] { return g_listDone.load(); }, std::chrono::minutes(5))
           && program.playlist->GetSongCount() == M3U_ENTRIES;
}

bool Tagged(const CSong* song)
{
    return song && song->m_strTitle == "Song title" && song->m_strArtist == "Some Band" && song->m_fLength > 1.5f;
}

void BM_LoadM3UOf50000TaggedMp3(benchmark::State& state)
{
    const std::string& list = Collection();
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        if (!LoadList(program, list)) {
            state.SkipWithError("not every song was loaded");
            return;
        }
        state.PauseTiming();
        const bool tagged = Tagged(program.playlist->GetSongAt(0)) && Tagged(program.playlist->GetSongAt(M3U_ENTRIES - 1));
        program.playlist->RemoveAllSongs();
        state.ResumeTiming();
        if (!tagged) {
            state.SkipWithError("a song lacks its tags");
            return;
        }
    }
    state.counters["songs_per_s"] = benchmark::Counter(M3U_ENTRIES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadM3UOf50000TaggedMp3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlayNextPlay(benchmark::State& state)
{
    Program program;
    if (!program.started || !LoadList(program, Collection())) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.player->Play();
    for (auto _ : state) {
        const CSong* before = program.player->GetCurrentSong();
        program.player->Next();
        const CSong* after = program.player->GetCurrentSong();
        if (!after || after == before || !program.core->IsPlaying()) {
            state.SkipWithError("the next song does not play");
            return;
        }
        // What the switch posted to the main thread runs between switches, as in the program.
        state.PauseTiming();
        quorix::test::PumpWaiting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayNextPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
