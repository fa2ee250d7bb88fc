// The disassembler with the program's own rule table on arbitrary code.
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/crash/disassembly/X86Disassembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The build writes ia32.vdi at its top, one folder above this program.
    static const std::string rules = GetExecutableFolder() + "/../ia32.vdi";
    // The crash handler disassembles a window of 256 bytes.
    if (size > 256)
        size = 256;
    X86Disassembler disassembler(data, size, 0x7f0000001000, 0x7f0000001010);
    if (!disassembler.LoadRuleFile(rules.c_str()))
        std::abort();
    disassembler.Disassemble();
    char line[512];
    for (uint32_t cookie = 0; disassembler.GetListingLine(cookie, line, sizeof line);) {
    }
    return 0;
}
