// The playlist files at the sizes of a large collection: an XPL of 100,000
// songs saved and loaded again (records read from the file, tags not read
// again), and an M3U of 50,000 entries read into load requests.
//
// A load makes 100,000 song objects (about 100 MB). Freed at the end of an
// iteration, they go back to the system, and the next iteration would mostly
// time the kernel handing out fresh pages (about 1 s per 100 MB on the
// virtual machines the project builds on): the allocator keeps its memory
// here, so that the figure is the file code's.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "audio/Song.h"
#include "bench/LargePlaylist.h"
#include "platform/win32/files/FileSave.h"
#include "playlist/files/M3UFile.h"
#include "playlist/model/Playlist.h"
#include "playlist/files/XPLPlaylist.h"

namespace {

constexpr int XPL_SONGS = 100000;
constexpr int M3U_ENTRIES = 50000;

std::filesystem::path BenchFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("quorix-playlistfiles-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void BM_XPLSaveAndLoad100k(benchmark::State& state)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    static CPlaylist saved;
    if (saved.IsEmpty())
        quorix::bench::FillPlaylist(saved, XPL_SONGS);
    std::vector<CSong*> entries;
    for (int32_t i = 0; i < saved.GetSongCount(); ++i)
        entries.push_back(saved.GetSongAt(i));
    CPlaylist loaded;
    const CString path = (BenchFolder() / "list.xpl").c_str();
    for (auto _ : state) {
        GPlaylist = &saved;
        if (!XPL_SavePlaylist(path, entries, XPL_PlaylistState(), true))
            state.SkipWithError("save failed");
        GPlaylist = &loaded;
        if (!XPL_LoadPlaylist(path) || loaded.GetSongCount() != XPL_SONGS)
            state.SkipWithError("load failed");
        state.PauseTiming();
        loaded.RemoveAllSongs();
        state.ResumeTiming();
    }
    GPlaylist = nullptr;
}
BENCHMARK(BM_XPLSaveAndLoad100k)->Unit(benchmark::kMillisecond);

void BM_M3URead50k(benchmark::State& state)
{
    const std::filesystem::path path = BenchFolder() / "lists" / "list.m3u";
    std::filesystem::create_directories(path.parent_path());
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < M3U_ENTRIES; ++i) {
        const std::string n = std::to_string(i);
        text += "#EXTINF:241,Some Band - Song title " + n + "\r\n..\\Music\\Some Band\\" + n + " - Song title.mp3\r\n";
    }
    SaveWholeFile(path.string(), text, 0644);
    for (auto _ : state) {
        std::vector<M3UEntry> pairs;
        if (!LoadM3U(path.c_str(), pairs) || pairs.size() != M3U_ENTRIES)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(pairs.data());
    }
}
BENCHMARK(BM_M3URead50k)->Unit(benchmark::kMillisecond);

}  // namespace
