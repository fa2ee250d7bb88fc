#pragma once
// How often a thread of this process went to sleep, as the kernel counts it:
// a thread that waits for something sleeps once, one that polls again and again.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace quorix::test {

inline long ThreadSleeps(pid_t thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The threads of this process now.
inline std::set<pid_t> ThreadIds()
{
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

}  // namespace quorix::test
