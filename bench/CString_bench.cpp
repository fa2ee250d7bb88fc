// CString against std::string doing the same work: appending, formatting and
// comparing should cost no more than 1.5 times as much.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/mfc/values/String.h"

namespace {

// Appended in turn by i % 8. A hundred steps make twelve full rounds of 29 characters and the
// first four pieces again (16), which with the hundred spaces gives 464 characters.
const char* const kWords[] = {"Artist", " - ", "Title", " [", "Album", "] ", "03:45", "\n"};

void BM_AppendCString(benchmark::State& state)
{
    for (auto _ : state) {
        // Built anew in each iteration, so growing from empty and freeing are part of the measured
        // time.
        CString s;
        for (int i = 0; i < 100; ++i) {
            s += kWords[i % 8];
            s += ' ';
        }
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_AppendCString);

// Takes the same pieces in the same order as BM_AppendCString; the two must change together to
// stay comparable.
void BM_AppendStdString(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 100; ++i) {
            s += kWords[i % 8];
            s += ' ';
        }
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_AppendStdString);

void BM_FormatCString(benchmark::State& state)
{
    const CString title("Some Song Title");
    int n = 0;
    for (auto _ : state) {
        CString s;
        s.Format("%d. %s (%02d:%02d) %I64d bytes", ++n, title, n % 60, n % 37, static_cast<long long>(n) * 1000);
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_FormatCString);

// The same formatting into a std::string the way one would do it without CString.
void BM_FormatStdString(benchmark::State& state)
{
    const std::string title("Some Song Title");
    int n = 0;
    for (auto _ : state) {
        char buffer[512];
        ++n;
        // snprintf returns the length without the terminator, so the string below needs no strlen.
        // Even the largest int gives only 55 characters, so the 512 bytes never cut the text
        // short. For n = 61 the text is "61. Some Song Title (01:24) 61000 bytes".
        const int length = std::snprintf(buffer, sizeof buffer, "%d. %s (%02d:%02d) %lld bytes", n, title.c_str(),
                                         n % 60, n % 37, static_cast<long long>(n) * 1000);
        std::string s(buffer, static_cast<size_t>(length));
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_FormatStdString);

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    // Neighbours share the 24 characters up to the artist's number and always differ right there,
    // since i % 8 changes at every step. Each comparison thus walks a common prefix before it is
    // decided.
    for (int i = 0; i < 64; ++i)
        names.push_back("Music/Collection/Artist " + std::to_string(i % 8) + "/Track " + std::to_string(i) + ".mp3");
    return names;
}

void BM_CompareCString(benchmark::State& state)
{
    std::vector<CString> names;
    for (const std::string& n : Names())
        names.emplace_back(n);
    for (auto _ : state) {
        int sum = 0;
        // Starts at 1 because each name is compared with the one before it: 63 comparisons for 64
        // names.
        for (size_t i = 1; i < names.size(); ++i)
            sum += names[i].Compare(names[i - 1]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CompareCString);

void BM_CompareStdString(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    for (auto _ : state) {
        int sum = 0;
        // Only the sign of compare is specified, so it is folded to -1 or 1; no neighbours are
        // equal. The artist number falls 7 times (7 to 0) and rises 56 times, so the sum is 49.
        for (size_t i = 1; i < names.size(); ++i)
            sum += names[i].compare(names[i - 1]) < 0 ? -1 : 1;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CompareStdString);

// Case-insensitive comparison has no std::string counterpart; strcasecmp on
// ASCII text is the baseline it should stay near.
void BM_CompareNoCaseCString(benchmark::State& state)
{
    // Converted before the timed loop, so only the comparisons are measured.
    std::vector<CString> names;
    for (const std::string& n : Names())
        names.emplace_back(n);
    for (auto _ : state) {
        int sum = 0;
        for (size_t i = 1; i < names.size(); ++i)
            sum += names[i].CompareNoCase(names[i - 1]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CompareNoCaseCString);

}  // namespace

namespace {

void BM_CompareNoCaseStrcasecmp(benchmark::State& state)
{
    // Names is visible here because all unnamed namespaces of one source file are the same
    // namespace.
    const std::vector<std::string> names = Names();
    for (auto _ : state) {
        int sum = 0;
        for (size_t i = 1; i < names.size(); ++i)
            sum += strcasecmp(names[i].c_str(), names[i - 1].c_str()) < 0 ? -1 : 1;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CompareNoCaseStrcasecmp);

}  // namespace
