#pragma once
// The player's benchmark collection and program, shared by the benchmarks of
// loading it: 50,000 copies of a tagged two-second mp3 and the M3U that lists
// them, made once per run; the audio core on the "no sound" device, the
// playlist, the player and the loading manager started as the program starts
// them, with the loading thread's pause set to 0.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/audiolib/output/Clock.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/runtime/MessagePump.h"

namespace quorix::bench {

constexpr int M3U_ENTRIES = 50000;

inline void Setting(const char* path, int kind, int value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
    PublishedSettings::Publish();
}

// Copies of a tagged two-second mp3 (the probe reads the headers and the
// tags, not the audio) in a folder of the given name, and the M3U of that
// name beside it that lists them.
inline std::string MakeSongs(int count, const std::string& name)
{
    const std::string source = media::Mp3Of(media::Wav("tone.wav", "2 sine 440 vol 0.5"), "tone.mp3");
    WriteId3Tags(source.c_str(), "Song title", "Some Band", "An Album", "2004", "3/12");
    const std::filesystem::path folder = media::Folder() / name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path list = media::Folder() / (name + ".m3u");
    std::ofstream m3u(list);
    m3u << "#EXTM3U\n";
    for (int i = 0; i < count; ++i) {
        const std::string file = "Some Band - Song title " + std::to_string(i) + ".mp3";
        std::filesystem::copy_file(source, folder / file, std::filesystem::copy_options::overwrite_existing);
        m3u << "#EXTINF:2,Some Band - Song title " << i << "\n" << name << "/" << file << "\n";
    }
    return list.string();
}

// The CPU time of the whole process so far, every thread's.
inline double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The 50,000 songs of the loading benchmarks.
inline std::string MakeCollection()
{
    return MakeSongs(M3U_ENTRIES, "collection");
}

inline const std::string& Collection()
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

inline std::atomic<bool> g_listDone{false};

inline void ListDone(CSong*, int32_t)
{
    g_listDone = true;
}

// Loads the M3U through the loading thread; true when every entry is in the playlist.
inline bool LoadList(Program& program, const std::string& list)
{
    g_listDone = false;
    program.loading->HandleFileInput_Append(list.c_str(), "", ListDone);
    return quorix::test::PumpUntil([] { return g_listDone.load(); }, std::chrono::minutes(5))
           && program.playlist->GetSongCount() == M3U_ENTRIES;
}

}  // namespace quorix::bench
