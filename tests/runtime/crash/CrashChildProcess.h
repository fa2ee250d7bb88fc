/*
 * Starts a program with posix_spawn, merges its standard output and error into one pipe, and reads
 * that pipe to its end before reaping the child. The raw wait status and the text travel together
 * in a ChildResult, which KilledBy and ExitedWith then decode. The child is pointed at the test's
 * home folder through QUORIX_HOME, the same folder InstallRuleFile copies into.
 */
#pragma once
// Runs crash_child (or a copy of it) in the test's program folder and
// collects what it printed and how it ended.

#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorix::test {

struct ChildResult {
    // The raw value from waitpid, not an exit code.
    int status = 0;
    std::string output;
};

// The sanitizers must leave the fatal signals to the crash handler.
inline ChildResult RunChild(const std::vector<std::string>& arguments,
                            const std::string& program = QUORIX_CRASH_CHILD)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    environment.push_back("QUORIX_HOME=" + Home().string());
    environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:"
                          "handle_sigill=0:allow_user_segv_handler=1:detect_leaks=0");
    environment.push_back("TZ=UTC");
    environment.push_back("LC_ALL=C");
    // These pointers reach into the strings of environment, so that vector must not change between
    // here and the spawn.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argvStrings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read would never see the end of the pipe.
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    // Read before waiting: a child that filled the pipe would block, and waitpid with it.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    waitpid(child, &result.status, 0);
    return result;
}

inline bool KilledBy(const ChildResult& result, int signal)
{
    return WIFSIGNALED(result.status) && WTERMSIG(result.status) == signal;
}

inline bool ExitedWith(const ChildResult& result, int code)
{
    return WIFEXITED(result.status) && WEXITSTATUS(result.status) == code;
}

// The disassembler's rule table in the program folder.
inline void InstallRuleFile()
{
    // copy_file throws if the target exists, so call this once per home folder.
    std::filesystem::copy_file(QUORIX_RULE_FILE, Home() / "ia32.vdi");
}

}  // namespace quorix::test
