// A rule file from arbitrary bytes, run over a code sample: expansion,
// matching and formatting must stay inside their buffers and end.
#include "runtime/crash/disassembly/X86Disassembler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t code[] = {0x55, 0x48, 0x89, 0xe5, 0x66, 0x0f, 0x1f, 0x44, 0x00, 0x00, 0xe8, 0x01,
                                   0x02, 0x03, 0x04, 0xf0, 0x48, 0x0f, 0xb1, 0x11, 0xc3, 0xcc, 0x0f};
    X86Disassembler disassembler(code, sizeof code, 0x401000, 0x401004);
    if (!disassembler.LoadRuleTable(data, size))
        return 0;
    disassembler.Disassemble();
    char line[512];
    for (uint32_t cookie = 0; disassembler.GetListingLine(cookie, line, sizeof line);) {
    }
    size_t appended = 0;
    disassembler.GetAppendedSymbols(&appended);
    return 0;
}
