// Title formatting at playlist scale: rebuilding every list title after a
// format change, and checking a long format as the options dialog does.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/Song.h"
#include "audio/titles/TitleFormat.h"

namespace {

constexpr int SONG_COUNT = 100000;

std::vector<std::unique_ptr<CSong>> MakeSongs()
{
    std::vector<std::unique_ptr<CSong>> songs;
    songs.reserve(SONG_COUNT);
    for (int i = 0; i < SONG_COUNT; ++i) {
        auto song = std::make_unique<CSong>();
        song->m_nFlags |= SONGFLAG_LOADED;
        song->m_nFormat = SONGFORMAT_MP3;
        song->m_strPath.Format("/home/user/Music/Artist %d/Album %d/%02d Song number %d.mp3", i % 500, i % 50,
                               i % 20, i);
        // One song in ten has no tags, as in a real collection.
        if (i % 10 != 0) {
            song->m_strArtist.Format("Artist %d", i % 500);
            song->m_strTitle.Format("Song number %d", i);
            song->m_strAlbum.Format("Album %d", i % 50);
            song->m_strTrack.Format("%d/20", i % 20 + 1);
        }
        songs.push_back(std::move(song));
    }
    return songs;
}

void FormatAll(benchmark::State& state, const char* format)
{
    const auto songs = MakeSongs();
    CString title;
    for (const auto& song : songs)  // warm the caches
        song->TitleFormat_Format(format, title);
    for (auto _ : state) {
        for (const auto& song : songs) {
            song->TitleFormat_Format(format, title);
            benchmark::DoNotOptimize(title);
        }
    }
    state.SetItemsProcessed(state.iterations() * SONG_COUNT);
}

// The default listing format over 100,000 songs; goal: 50 ms on one core.
void BM_FormatListing_100k(benchmark::State& state)
{
    FormatAll(state, "%artist - %title");
}
BENCHMARK(BM_FormatListing_100k)->Unit(benchmark::kMillisecond);

// The default song-in-group format, which takes the function path.
void BM_FormatGroupedSongTitle_100k(benchmark::State& state)
{
    FormatAll(state, "$avail(%simpletrack - )$avail(%title;%filename)");
}
BENCHMARK(BM_FormatGroupedSongTitle_100k)->Unit(benchmark::kMillisecond);

CString LongFormat()
{
    CString format = "$if(%source==Internet;#Internet;$if(%album==<?>;$avail(%artist);$avail(%artist;[Unknown]))"
                     "$avail( - %album)) $upper($abbr(%title;40)) [$filepath(R1)/$lower(%genre)] %year %track ";
    while (format.GetLength() < 200)
        format += '.';
    return format.Left(200);
}

// Checking a 200-character format the first time (no cached verdict); goal: 20 us.
void BM_CheckSyntax200_Uncached(benchmark::State& state)
{
    const CString format = LongFormat();
    for (auto _ : state)
        benchmark::DoNotOptimize(TitleFormat_Verdict(format));
}
BENCHMARK(BM_CheckSyntax200_Uncached)->Unit(benchmark::kMicrosecond);

void BM_CheckSyntax200_Cached(benchmark::State& state)
{
    const CString format = LongFormat();
    CString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(TitleFormat_CheckSyntax(format, &error));
}
BENCHMARK(BM_CheckSyntax200_Cached)->Unit(benchmark::kMicrosecond);

}  // namespace
