// Reads arbitrary bytes as an M3U playlist stored in a fixed folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "playlist/files/M3UFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<M3UEntry> pairs;
    ReadM3U(std::string(reinterpret_cast<const char*>(data), size), "/fuzz/lists/list.m3u", pairs);
    return 0;
}
