#pragma once
// Runs one disabled test of this same test program in a second process, for
// behaviour between processes. The child test reads its arguments from the
// environment and ends with _exit(code).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorix::test {

inline pid_t StartChild(const std::string& testName, const std::vector<std::string>& environment)
{
    std::vector<std::string> variables(environment);
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testName;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return child;
}

inline int WaitChild(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An argument the parent passed to the child test; "" when it passed none.
inline const char* Argument(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Waits up to ten seconds for the file a child test makes once it is ready.
inline void WaitForFile(const std::filesystem::path& path)
{
    for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
        usleep(5000);
}

inline int RunChild(const std::string& testName, const std::vector<std::string>& environment)
{
    return WaitChild(StartChild(testName, environment));
}

}  // namespace quorix::test
