// Loading tagged mp3 files as the loading thread does (probe for length and
// bitrate, ID3 tags, list titles), one song, with the read calls and bytes
// its load makes, and a folder of 10,000, with the files in the page cache;
// a tagged FLAC file with a 3 MB picture and 1 MB of padding, with the bytes
// a load reads. Also reading the same songs back from playlist records.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


#include "audio/AudioLibrary.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "platform/mfc/files/MemFile.h"
#include "tests/ProcessReading.h"
#include "tests/TemporaryFolder.h"

namespace {

using quorix::test::BytesRead;
using quorix::test::Reading;
using quorix::test::ReadSoFar;

constexpr int FOLDER_SIZE = 10000;

struct Collection {
    const quorix::test::TemporaryFolder temporary{"quorix-songload"};
    const std::filesystem::path& folder = temporary.Path();
    std::vector<std::string> paths;
    std::string flac;

    Collection()
    {
        const auto wav = folder / "tone.wav";
        const auto mp3 = folder / "tone.mp3";
        // A four-minute song would only make the copies slower: the probe reads the headers.
        std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 10 sine 440 >/dev/null 2>&1").c_str());
        std::system(("lame --quiet -b 192 '" + wav.string() + "' '" + mp3.string() + "'").c_str());
        WriteId3Tags(mp3.c_str(), "Song title", "Some Band", "An Album", "2004", "3/12");
        for (int i = 0; i < FOLDER_SIZE; ++i) {
            const auto path = folder / ("song " + std::to_string(i) + ".mp3");
            std::filesystem::copy_file(mp3, path);
            paths.push_back(path.string());
        }
        flac = (folder / "cover.flac").string();
        const auto cover = folder / "cover.bin";
        std::ofstream(cover) << std::string(3 << 20, 'p');
        std::system(("flac -s -f -o '" + flac + "' '" + wav.string() + "' && metaflac --remove-all-tags"
                     " --import-picture-from='3|image/jpeg||1x1x24|" + cover.string() + "' --set-tag=TITLE='Song title'"
                     " --set-tag=ARTIST='Some Band' --add-padding=1048576 '" + flac + "'").c_str());
        BASS_Init(0, 44100, 0, 0, nullptr);
    }
    ~Collection()
    {
        BASS_Free();
    }
};

Collection& Files()
{
    static Collection files;
    return files;
}

// With the read calls and bytes a load makes, counted around the whole loop.
void BM_LoadTaggedMp3(benchmark::State& state)
{
    const std::string& path = Files().paths[0];
    const ReadSoFar before = Reading();
    for (auto _ : state) {
        CSong song;
        benchmark::DoNotOptimize(song.LoadStream(path.c_str()));
    }
    const ReadSoFar after = Reading();
    state.counters["reads_per_load"] =
        benchmark::Counter(static_cast<double>(after.calls - before.calls), benchmark::Counter::kAvgIterations);
    state.counters["bytes_read_per_load"] =
        benchmark::Counter(static_cast<double>(after.bytes - before.bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadTaggedMp3)->Unit(benchmark::kMicrosecond);

void BM_LoadFlacWithPicture(benchmark::State& state)
{
    const std::string& path = Files().flac;
    uint64_t read = 0;
    for (auto _ : state) {
        CSong song;
        const uint64_t before = BytesRead();
        if (!song.LoadStream(path.c_str()) || song.m_strTitle != "Song title") {
            state.SkipWithError("the FLAC file did not load with its tags");
            return;
        }
        read += BytesRead() - before;
    }
    state.counters["bytes_read_per_load"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadFlacWithPicture)->Unit(benchmark::kMicrosecond);

void BM_LoadFolderOf10000(benchmark::State& state)
{
    const auto& paths = Files().paths;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CSong>> songs;
        songs.reserve(paths.size());
        for (const auto& path : paths) {
            auto song = std::make_unique<CSong>();
            if (song->LoadStream(path.c_str()))
                songs.push_back(std::move(song));
        }
        if (songs.size() != paths.size())
            state.SkipWithError("a song failed to load");
    }
}
BENCHMARK(BM_LoadFolderOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRecordsOf10000(benchmark::State& state)
{
    CMemFile file;
    {
        CArchiveStream ar(&file, CArchive::store);
        CSong song;
        song.LoadStream(Files().paths[0].c_str());
        for (int i = 0; i < FOLDER_SIZE; ++i)
            song.WriteToArchive(ar);
        ar.Close();
    }
    for (auto _ : state) {
        file.SeekToBegin();
        CArchiveStream ar(&file, CArchive::load);
        for (int i = 0; i < FOLDER_SIZE; ++i) {
            CSong song;
            benchmark::DoNotOptimize(song.ReadFromArchive(ar, SongRecordVersion::V112_1));
        }
    }
}
BENCHMARK(BM_ReadRecordsOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
