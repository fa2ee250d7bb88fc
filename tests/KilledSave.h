#pragma once
// What a save killed before its commit leaves beside its target: its
// temporary file, which no living save holds any longer.

#include "platform/win32/files/FileSave.h"
#include "tests/TestFiles.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorix::test {

// The file a save of target left when it was killed with the bytes written,
// dated an hour back; empty when it left none.
inline std::filesystem::path LeftByAKilledSave(const std::filesystem::path& target, const std::string& bytes)
{
    const std::filesystem::path folder = target.parent_path();
    const std::vector<std::string> before = NamesIn(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        FileSave save(target.string());
        if (save.Open(0644))
            save.Write(bytes.data(), bytes.size());
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const std::string& name : NamesIn(folder))
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            const std::filesystem::path left = folder / name;
            std::filesystem::last_write_time(left, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
            return left;
        }
    return {};
}

}  // namespace quorix::test
