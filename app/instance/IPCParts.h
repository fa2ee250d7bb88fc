#pragma once
// A message too long for one entry of the command channel goes in parts, one
// entry each, that the running instance puts together again. Each part names
// its sender (the process id), so parts of two later starts may interleave.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The longest message handed over whole: far above any command line this
// system lets a program take; what a sender sends beyond it is dropped.
constexpr size_t kIPCMessageMax = 16u << 20;

// The encoded message as entries of at most partSize bytes of it each.
std::vector<std::string> SplitIntoParts(const std::string& message, uint32_t sender, size_t partSize);

class IPCPartAssembler {
public:
    // An entry of the command channel in: the whole message out, once its
    // last part came (an entry that is no part comes out as it is).
    std::optional<std::string> Take(const std::string& entry);

private:
    // The parts so far, by sender. A sender that died midway leaves its
    // parts here until its process is gone.
    std::map<uint32_t, std::string> m_pending;
};
