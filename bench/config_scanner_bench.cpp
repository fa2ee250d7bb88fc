// Scanning speed of the configuration language's main scanner and the cost of
// compiling the four shared scanners at start-up.
#include "config/ConfigScanners.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Text is added in whole blocks until the target size is passed, so the result overshoots by up to
// one block and the closing brace. The counter goes into names, positions and titles, so the
// blocks differ from one another.
std::string ConfigText(size_t bytes)
{
    std::string text = "quorix_cfg\r\n{\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "\tblock_" + n + "\r\n\t{\r\n";
        text += "\t\tenabled:    true;\r\n";
        text += "\t\tposition:   " + n + " -" + n + ";\r\n";
        text += "\t\tscale:      25.5;\r\n";
        text += "\t\ttitle:      \"%artist - %title \\\"" + n + "\\\"\";\r\n";
        text += "\t\tcolors:     001!#FF8000 128!#102030:80;\r\n";
        text += "\t\tmode:       spectrum_analyzer;\r\n";
        text += "\t}\r\n\r\n";
    }
    return text + "}\r\n";
}

void BM_ScanMainRules(benchmark::State& state)
{
    const ConfigScanner& scanner = ConfigScanners_Get().m_Main;
    const std::string text = ConfigText(1 << 20);
    for (auto _ : state) {
        const char* cursor = text.c_str();
        int32_t tokens = 0;
        // The scanner gets the cursor's address, so the loop has no step of its own; the first -1
        // ends it.
        while (ScanDFA_Match(scanner, &cursor) != -1)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    // Every pass is credited with the full text, so the rate holds for a scan that runs to the end
    // of it.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanMainRules)->Unit(benchmark::kMillisecond);

void BM_CompileSharedScanners(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigScanners_Compile());
}
BENCHMARK(BM_CompileSharedScanners)->Unit(benchmark::kMicrosecond);

}  // namespace
