// The autosave every minute writes the whole database; the start-up reads it.
#include "runtime/files/DatabaseMgr.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void UseTemporaryHome()
{
    // The static initialiser sets the variable once per process, however often the benchmarks are
    // entered. Both call this before they construct a DatabaseMgr.
    static const bool set = setenv("QUORIX_HOME", quorix::test::RunFolder().c_str(), 1) == 0;
    (void)set;
}

// Ten sections of the given size each.
void Fill(DatabaseMgr& db, int64_t sectionBytes)
{
    const std::string data(static_cast<size_t>(sectionBytes), 'x');
    for (int i = 0; i < 10; ++i)
        db.GetSection(("Section" + std::to_string(i)).c_str(), true)->Write(data.data(), static_cast<UINT>(data.size()));
}

void BM_Save(benchmark::State& state)
{
    UseTemporaryHome();
    DatabaseMgr db;
    Fill(db, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Save());
    // The 10 is the number of sections Fill writes and must follow it: with 1 << 20 an iteration
    // counts as 10 MiB. Names and other overhead are not included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 10);
}
BENCHMARK(BM_Save)->Arg(1 << 10)->Arg(1 << 20);

void BM_Load(benchmark::State& state)
{
    UseTemporaryHome();
    {
        // The inner scope destroys the writing object before timing starts, leaving the loop to
        // load what Save stored.
        DatabaseMgr db;
        Fill(db, state.range(0));
        db.Save();
    }
    for (auto _ : state) {
        // A new object per iteration keeps loads independent; its construction and destruction are
        // timed too.
        DatabaseMgr db;
        db.Load();
        benchmark::DoNotOptimize(db.GetSection("Section9", false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 10);
}
BENCHMARK(BM_Load)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
