// The symbol file reader on arbitrary bytes: parsing and lookups must stay
// inside the block.
#include "runtime/crash/symbols/DebugInfo.h"
#include "runtime/crash/symbols/VdiFormat.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DebugInfo info;
    if (!info.ParseDebugInfo(data, size))
        return 0;
    char name[256];
    const uintptr_t base = VdiFormat::ReadU32(data + 84);
    for (uintptr_t address : {base, base + 1, base + 0x100, base + 0x10000, uintptr_t{0}, uintptr_t{0x1000}})
        info.LookupSymbol(address, name, sizeof name);
    return 0;
}
