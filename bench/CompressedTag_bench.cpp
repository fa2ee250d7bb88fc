// The cost of compressed ID3v2 frames: a 2 MB tag of eight frames (title,
// artist, album, year and four comments) that each inflate to 256 MiB, far
// past the 16 MiB a tag may inflate to. Read as the loader and the song
// information dialog read a song; saved with a new title (the dialog's save,
// then its read of the song again); and a new comment, which is refused.
// Every byte inflated counts against the tag's limit, so each costs about
// what inflating the limit once does.

#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Mp3Tags.h"
#include "tests/TemporaryFolder.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr size_t kFrameContent = size_t{256} << 20;

struct Song {
    const quorix::test::TemporaryFolder temporary{"quorix-compressedtag"};
    const std::filesystem::path mp3 = temporary.Path() / "song.mp3";

    Song()
    {
        const auto wav = temporary.Path() / "tone.wav";
        std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 2 sine 440 >/dev/null 2>&1").c_str());
        std::system(("lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'").c_str());
        const std::string audio = quorix::test::ReadBytes(mp3);
        // One stream serves every frame: as a comment it is plain, as a text frame it reads "eng".
        const auto [data, format] = quorix::test::Inflating(3, std::string("\0eng\0", 5), kFrameContent, 'x');
        std::string frames;
        for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "COMM", "COMM", "COMM", "COMM"})
            frames += quorix::test::Frame(3, id, data, format);
        quorix::test::WriteBytes(mp3, quorix::test::Tag(3, frames) + audio);
    }
};

const Song& TheSong()
{
    static const Song song;
    return song;
}

void BM_ReadCompressedTag(benchmark::State& state)
{
    const Song& song = TheSong();
    for (auto _ : state) {
        const Mp3Tags tags(song.mp3.c_str());
        benchmark::DoNotOptimize(tags.Title());
        benchmark::DoNotOptimize(tags.Comment());
    }
    state.counters["tag_bytes"] = static_cast<double>(std::filesystem::file_size(song.mp3));
}
BENCHMARK(BM_ReadCompressedTag)->Unit(benchmark::kMillisecond);

void BM_SaveTitleOfCompressedTag(benchmark::State& state)
{
    const Song& song = TheSong();
    int saves = 0;
    for (auto _ : state) {
        Id3TagEdit edit;
        edit.title = CString(++saves % 2 ? "One" : "Two");
        CString why;
        if (!WriteId3TagEdit(song.mp3.c_str(), edit, why)) {
            state.SkipWithError(why.GetString());
            break;
        }
        const Mp3Tags tags(song.mp3.c_str());
        benchmark::DoNotOptimize(tags.Title());
    }
}
BENCHMARK(BM_SaveTitleOfCompressedTag)->Unit(benchmark::kMillisecond);

void BM_SaveCommentOfCompressedTag(benchmark::State& state)
{
    const Song& song = TheSong();
    for (auto _ : state) {
        Id3TagEdit edit;
        edit.comment = CString("New");
        CString why;
        if (WriteId3TagEdit(song.mp3.c_str(), edit, why)) {
            state.SkipWithError("a comment past the inflate limit was replaced");
            break;
        }
    }
}
BENCHMARK(BM_SaveCommentOfCompressedTag)->Unit(benchmark::kMillisecond);

}  // namespace
