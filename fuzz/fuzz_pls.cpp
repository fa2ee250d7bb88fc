// Reads arbitrary bytes as a PLS playlist stored in a fixed folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "playlist/files/PLSFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<PLSEntry> entries;
    PLS_LoadFile(std::string(reinterpret_cast<const char*>(data), size), "/fuzz/lists/list.pls", entries);
    return 0;
}
