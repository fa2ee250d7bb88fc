#include "app/instance/IPCEndOutcome.h"

#include "app/instance/IPCSender.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/files/WholeFileRead.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// The reasons are a few lines each; a file is never more than this.
constexpr size_t kOutcomeLimit = 16384;

std::mutex g_lock;
std::vector<uint64_t> g_waiters;

std::string OutcomePath(uint64_t sender)
{
    const std::string folder = GetRuntimeFolder();
    if (folder.empty())
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "/end-%016llx", static_cast<unsigned long long>(sender));
    return folder + name;
}

}  // namespace

namespace IPCEndOutcome {

void NoteWaiter(uint64_t sender)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_waiters.push_back(sender);
}

void Leave(const std::string& failures)
{
    std::vector<uint64_t> waiters;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        waiters.swap(g_waiters);
    }
    const std::string outcome = failures.substr(0, kOutcomeLimit);
    for (const uint64_t sender : waiters) {
        // One gone (killed) would never take its file.
        const std::string path = OutcomePath(sender);
        if (!path.empty() && IPCSender::IsAlive(sender))
            SaveWholeFile(path, outcome, 0600);
    }
}

std::optional<std::string> Take(uint64_t sender)
{
    const std::string path = OutcomePath(sender);
    std::string outcome;
    if (path.empty() || !ReadWholeFile(path, outcome, kOutcomeLimit))
        return std::nullopt;
    unlink(path.c_str());
    return outcome;
}

}  // namespace IPCEndOutcome
