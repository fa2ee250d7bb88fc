// Key-file lookups as the interface makes them (texts by "Section|Key"),
// parsing the built-in language, and a language load over prepared keys.
#include "platform/win32/gdi/GdiResource.h"
#include "runtime/files/KeyFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The length comes from the resource's size, since resource data need not end in a zero.
CString BuiltInText()
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(828), "Language");
    return CString(std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                               SizeofResource(nullptr, resource)));
}

// Collects the path of each entry by walking the file position by position. The body runs before
// the first Next, so it relies on BeginIteration to set a usable position.
std::vector<CString> AllPaths(CKeyFile& file)
{
    std::vector<CString> paths;
    DWORD position = 0;
    file.BeginIteration(position);
    do {
        for (int i = 0; i < file.GetEntryCount(position); ++i) {
            CString path;
            file.GetEntryPath(position, i, path);
            paths.push_back(path);
        }
    } while (file.Next(position));
    file.EndIteration();
    return paths;
}

void BM_ParseBuiltInLanguage(benchmark::State& state)
{
    const CString text = BuiltInText();
    for (auto _ : state) {
        // A new object each turn, so no parse meets the keys of the one before; its construction
        // and destruction are timed too.
        CKeyFile file;
        benchmark::DoNotOptimize(file.LoadFromText(text, true, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.GetLength());
}
BENCHMARK(BM_ParseBuiltInLanguage);

void BM_LookupHit(benchmark::State& state)
{
    CKeyFile file;
    file.LoadFromText(BuiltInText(), true, false);
    const std::vector<CString> paths = AllPaths(file);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.FindEntry(paths[next])->GetValue());
        // Steps through the paths in file order and wraps at the end, so lookups do not repeat one
        // key: with 3 paths, 0, 1, 2, 0. The list must not be empty, or the modulo divides by
        // zero.
        next = (next + 1) % paths.size();
    }
}
BENCHMARK(BM_LookupHit);

void BM_LookupMiss(benchmark::State& state)
{
    CKeyFile file;
    file.LoadFromText(BuiltInText(), true, false);
    // The result is used without a null check, so this relies on FindEntry returning an object for
    // an unknown path too.
    for (auto _ : state)
        benchmark::DoNotOptimize(file.FindEntry("QuorixLang.Tooltip.Button|NoSuchKey")->GetValue());
}
BENCHMARK(BM_LookupMiss);

// What a language change costs: copy the built-in keys, load a file over them.
void BM_LoadLanguageOverBuiltIn(benchmark::State& state)
{
    const CString text = BuiltInText();
    CKeyFile builtIn;
    builtIn.LoadFromText(text, true, false);
    CKeyFile current;
    for (auto _ : state) {
        // Assign comes first in each turn so that the load starts from the built-in keys, not from
        // the result of the last turn.
        current.Assign(builtIn);
        current.LoadFromText(text, false, true);
        // Declared inside the loop so that names from earlier turns do not pile up.
        CStringList missing;
        benchmark::DoNotOptimize(current.ListMissing(missing, false));
    }
}
BENCHMARK(BM_LoadLanguageOverBuiltIn);

}  // namespace
