#pragma once
// What this process has read through system calls so far, from /proc/self/io:
// for tests and benchmarks that bound the reading a piece of work does.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quorix::test {

struct ReadSoFar {
    uint64_t bytes = 0;
    uint64_t calls = 0;
};

inline ReadSoFar Reading()
{
    std::ifstream in("/proc/self/io");
    ReadSoFar read;
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("rchar:"))
            read.bytes = std::strtoull(line.c_str() + 6, nullptr, 10);
        else if (line.starts_with("syscr:"))
            read.calls = std::strtoull(line.c_str() + 6, nullptr, 10);
    return read;
}

inline uint64_t BytesRead() { return Reading().bytes; }

}  // namespace quorix::test
