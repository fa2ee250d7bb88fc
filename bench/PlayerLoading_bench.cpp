// The loading manager and the player at the size of a large collection,
// against the real audio core on the "no sound" device:
// - an M3U of 50,000 tagged mp3 files loaded through the loading thread
//   until every song is in the playlist with its tags (goal: at most 2 s),
//   and the process's CPU per song of that list of distinct files;
// - an M3U of 5,000 of them listed ten times, as a list of a collection
//   that names its songs in several places: time and the process's CPU;
// - a folder of 3,000 of them appended at full speed and at the default pace
//   (5 ms a song): the CPU seconds and wake-ups of the loading thread and its
//   probes (the process's, less the benchmark's own thread, which pumps the
//   messages every millisecond), so that the paced load can be held beside
//   the same load at full speed (goal: at most 1.5 times its CPU);
// - play, next, play: how long the switch to the next song takes (goal: at
//   most 20 ms a song).
// The files are made once per run, in a folder removed at its end, and sit
// in the page cache while they are measured. The load timeout (the loading
// thread's pause after each song, 5 ms by default) is set to 0: with it,
// 50,000 songs would take at least 250 s of sleeping alone.

#include <benchmark/benchmark.h>

#include "bench/LargeCollection.h"

#include <fstream>

#include <sys/resource.h>

namespace {

using namespace quorix::bench;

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
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        if (!LoadList(program, list)) {
            state.SkipWithError("not every song was loaded");
            return;
        }
        cpu += ProcessCpuSeconds() - before;
        state.PauseTiming();
        const bool tagged = Tagged(program.playlist->GetSongAt(0)) && Tagged(program.playlist->GetSongAt(M3U_ENTRIES - 1));
        program.playlist->RemoveAllSongs();
        state.ResumeTiming();
        if (!tagged) {
            state.SkipWithError("a song lacks its tags");
            return;
        }
    }
    // Each file is listed once: nothing a song read is of use to another.
    state.counters["cpu_us_per_song"] = 1e6 * cpu / static_cast<double>(state.iterations()) / M3U_ENTRIES;
    state.counters["songs_per_s"] = benchmark::Counter(M3U_ENTRIES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadM3UOf50000TaggedMp3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The first 5,000 songs of the collection, listed ten times over.
std::string ListedTenTimes()
{
    const std::string list = Collection().substr(0, Collection().size() - 4) + "-5000x10.m3u";
    std::ifstream source(Collection());
    std::string header, entries, line;
    std::getline(source, header);
    for (int i = 0; i < 2 * M3U_ENTRIES / 10 && std::getline(source, line); ++i)
        entries += line + "\n";
    std::ofstream m3u(list);
    m3u << header << "\n";
    for (int round = 0; round < 10; ++round)
        m3u << entries;
    return list;
}

void BM_LoadM3UOf5000TaggedMp3ListedTenTimes(benchmark::State& state)
{
    const std::string list = ListedTenTimes();
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        if (!LoadList(program, list)) {
            state.SkipWithError("not every song was loaded");
            return;
        }
        cpu += ProcessCpuSeconds() - before;
        state.PauseTiming();
        const CSong* last = program.playlist->GetSongAt(M3U_ENTRIES - 1);
        const bool tagged = Tagged(program.playlist->GetSongAt(0)) && Tagged(last)
                            && last->m_strPath == program.playlist->GetSongAt(M3U_ENTRIES / 10 - 1)->m_strPath;
        program.playlist->RemoveAllSongs();
        state.ResumeTiming();
        if (!tagged) {
            state.SkipWithError("a song lacks its tags or its place");
            return;
        }
    }
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["songs_per_s"] = benchmark::Counter(M3U_ENTRIES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadM3UOf5000TaggedMp3ListedTenTimes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The CPU time of the calling thread so far.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// How often the process's threads other than the calling one gave up the processor of their own accord.
long OtherThreadsWaits()
{
    rusage process{}, thread{};
    getrusage(RUSAGE_SELF, &process);
    getrusage(RUSAGE_THREAD, &thread);
    return process.ru_nvcsw - thread.ru_nvcsw;
}

constexpr int PACED_SONGS = 3000;

// Argument: the load timeout, 0 (full speed) or 5 (the default pace).
void BM_AppendFolderOf3000AtPace(benchmark::State& state)
{
    static const std::string list = MakeSongs(PACED_SONGS, "paced");
    const std::string folder = list.substr(0, list.size() - 4);
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    Setting("quorix_cfg/loading:load_timeout", ConfigKind_Int, static_cast<int>(state.range(0)));
    program.loading->LoadSettings();
    double cpu = 0;
    long waits = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds() - ThreadCpuSeconds();
        const long waitsBefore = OtherThreadsWaits();
        program.loading->HandleFileInput_Append(folder.c_str(), "", nullptr);
        // Every song of a folder carries its callback: the load is over once the queue is done with.
        const auto done = [&] {
            return program.playlist->GetSongCount() == PACED_SONGS && program.loading->IsQueueEmpty()
                   && program.loading->GetThreadState() == LOADING_STATE_IDLE;
        };
        if (!quorix::test::PumpUntil(done, std::chrono::minutes(5))) {
            state.SkipWithError("not every song was loaded");
            return;
        }
        cpu += ProcessCpuSeconds() - ThreadCpuSeconds() - before;
        waits += OtherThreadsWaits() - waitsBefore;
        state.PauseTiming();
        program.playlist->RemoveAllSongs();
        state.ResumeTiming();
    }
    Setting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 0);
    const auto loads = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / loads;
    state.counters["waits_per_song"] = static_cast<double>(waits) / loads / PACED_SONGS;
}
BENCHMARK(BM_AppendFolderOf3000AtPace)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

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
