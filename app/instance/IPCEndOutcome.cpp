#include "app/instance/IPCEndOutcome.h"

#include "app/instance/IPCSender.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/files/WholeFileRead.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The reasons are a few lines each; a file is never more than this.
constexpr size_t kOutcomeLimit = 16384;

constexpr char kPrefix[] = "end-";
constexpr size_t kIdDigits = 16;

std::mutex g_lock;
std::vector<uint64_t> g_waiters;
// What Leave left, for the senders the shut-down takes after it.
std::optional<std::string> g_left;

std::string OutcomePath(uint64_t sender)
{
    const std::string folder = GetRuntimeFolder();
    if (folder.empty())
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "/%s%016llx", kPrefix, static_cast<unsigned long long>(sender));
    return folder + name;
}

// The sender an outcome file's name is for; none for any other name.
std::optional<uint64_t> OutcomeSender(const char* name)
{
    const size_t prefix = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) != prefix + kIdDigits)
        return std::nullopt;
    for (const char* digit = name + prefix; *digit; ++digit)
        if (!std::isdigit(static_cast<unsigned char>(*digit)) && (*digit < 'a' || *digit > 'f'))
            return std::nullopt;
    return std::strtoull(name + prefix, nullptr, 16);
}

// A sender killed after its file was left never takes it: the next end
// removes it. Only our own regular files of that name go; a link is left.
void RemoveUntaken()
{
    const std::string folder = GetRuntimeFolder();
    if (folder.empty())
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::optional<uint64_t> sender = OutcomeSender(entry->d_name);
        struct stat info {};
        if (sender && ::fstatat(::dirfd(entries.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && !IPCSender::IsAlive(*sender))
            ::unlinkat(::dirfd(entries.get()), entry->d_name, 0);
    }
}

// False when the sender is not left its file.
bool Write(uint64_t sender, const std::string& outcome)
{
    // One gone (killed) would never take its file.
    const std::string path = OutcomePath(sender);
    return !path.empty() && IPCSender::IsAlive(sender) && SaveWholeFile(path, outcome, 0600);
}

}  // namespace

namespace IPCEndOutcome {

void NoteWaiter(uint64_t sender)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_waiters.push_back(sender);
}

bool Leave(const std::string& failures)
{
    RemoveUntaken();
    const std::string outcome = failures.substr(0, kOutcomeLimit);
    std::vector<uint64_t> waiters;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        waiters.swap(g_waiters);
        g_left = outcome;
    }
    bool heard = false;
    for (const uint64_t sender : waiters)
        heard |= Write(sender, outcome);
    return heard;
}

void Answer(uint64_t sender)
{
    std::optional<std::string> left;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        if (!g_left) {
            g_waiters.push_back(sender);
            return;
        }
        left = g_left;
    }
    Write(sender, *left);
}

bool Failed(uint64_t sender)
{
    const std::string path = OutcomePath(sender);
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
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
