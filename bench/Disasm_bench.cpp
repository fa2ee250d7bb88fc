// What a crash costs the handler: disassembling the code window around the
// fault and naming addresses through the symbol file.
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/crash/symbols/DebugInfo.h"
#include "runtime/crash/disassembly/X86Disassembler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The build writes ia32.vdi at its top, one folder above the benchmarks.
std::string RuleFile()
{
    return GetExecutableFolder() + "/../ia32.vdi";
}

void BM_DisassembleCrashWindow(benchmark::State& state)
{
    // 256 bytes of this program's own code, as the handler reads them.
    const auto* code = reinterpret_cast<const uint8_t*>(&BM_DisassembleCrashWindow);
    std::vector<uint8_t> window(code, code + 256);
    X86Disassembler disassembler(window.data(), window.size(), 0x401000, 0x401080);
    if (!disassembler.LoadRuleFile(RuleFile().c_str())) {
        state.SkipWithError("no ia32.vdi");
        return;
    }
    char line[512];
    size_t lines = 0;
    for (auto _ : state) {
        disassembler.Disassemble();
        for (uint32_t cookie = 0; disassembler.GetListingLine(cookie, line, sizeof line);)
            ++lines;
    }
    state.counters["instructions"] = static_cast<double>(disassembler.GetInstructionCount());
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_DisassembleCrashWindow);

void BM_LoadRuleFile(benchmark::State& state)
{
    const uint8_t code[] = {0x90};
    for (auto _ : state) {
        X86Disassembler disassembler(code, sizeof code, 0, 0);
        benchmark::DoNotOptimize(disassembler.LoadRuleFile(RuleFile().c_str()));
    }
}
BENCHMARK(BM_LoadRuleFile);

// A symbol file of n functions 0x40 bytes apart, named "Class<i>::Method".
std::vector<uint8_t> SymbolFile(uint32_t functions)
{
    std::vector<uint8_t> file(64, 0);
    std::memcpy(file.data(), "[QX|01] Quorix-Dbg symbolic debug information", 46);
    auto put = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    std::string names;
    for (uint32_t i = 0; i < functions; ++i)
        names += "Class" + std::to_string(i) + "::Method" + '\0';
    put(17528);
    put(functions + 4);
    put(0);
    put(static_cast<uint32_t>(names.size()));
    put(1);
    put(0x1000);
    file.insert(file.end(), functions, uint8_t{0x40});
    file.insert(file.end(), names.begin(), names.end());
    put(0x1000);
    put(functions * 0x40);
    return file;
}

void BM_LookupSymbol(benchmark::State& state)
{
    const uint32_t functions = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> file = SymbolFile(functions);
    DebugInfo info;
    if (!info.ParseDebugInfo(file.data(), file.size())) {
        state.SkipWithError("bad symbol file");
        return;
    }
    char name[256];
    // The last function: the walk goes through the whole file.
    const uintptr_t address = 0x1000 + (functions - 1) * 0x40 + 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(info.LookupSymbol(address, name, sizeof name));
}
BENCHMARK(BM_LookupSymbol)->Arg(1000)->Arg(20000);

}  // namespace
