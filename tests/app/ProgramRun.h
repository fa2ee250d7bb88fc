#pragma once
// The real program, started in a program folder and a runtime folder of the
// test's own, as a user starts it, and ended by SIGTERM as the session ends
// it. What it left on disk is the test's to read afterwards.

#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorix::test {

class ProgramRun {
public:
    ProgramRun(const std::filesystem::path& home, const std::filesystem::path& runtime,
               std::vector<std::string> arguments = {})
        : m_home(home)
    {
        arguments.insert(arguments.begin(), QUORIX_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string output = (home / "output.txt").string();
        int marker[2] = {-1, -1};
        if (pipe2(marker, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(file, STDOUT_FILENO);
            dup2(file, STDERR_FILENO);
            // The write end as descriptor 3, open across exec.
            dup2(marker[1], 3);
            setenv("QUORIX_FIRST_FRAME_FD", "3", 1);
            setenv("QUORIX_HOME", home.c_str(), 1);
            if (runtime.empty())
                unsetenv("XDG_RUNTIME_DIR");
            else
                setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The time to end is the program's, not the leak check's that follows it.
            const char* sanitizer = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(marker[1]);
        m_marker = marker[0];
    }

    ~ProgramRun()
    {
        if (m_marker >= 0)
            close(m_marker);
        if (Alive()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Alive()
    {
        int status = 0;
        if (m_pid > 0 && !m_ended && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_status = status;
        }
        return m_pid > 0 && !m_ended;
    }

    // True when the condition held while the program ran, within the limit.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            if (!Alive())
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Until the main window's first frame is on the screen.
    bool WaitFirstFrame(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        pollfd watch{m_marker, POLLIN, 0};
        char buffer[32];
        return m_marker >= 0 && poll(&watch, 1, static_cast<int>(limit.count())) > 0 &&
               read(m_marker, buffer, sizeof buffer) > 0;
    }

    // Until the program log holds the text: the program has shown it.
    bool WaitForLog(const std::string& text)
    {
        return WaitUntil([&] { return ReadBytes(m_home / "Quorix.log").find(text) != std::string::npos; });
    }

    // Ends the session: true when the program ended on its own within the
    // limit, not killed by a signal.
    bool Terminate(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        if (!Alive())
            return false;
        kill(m_pid, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Alive() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !Alive() && WIFEXITED(m_status);
    }

private:
    std::filesystem::path m_home;
    int m_marker = -1;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

}  // namespace quorix::test
