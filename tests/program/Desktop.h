#pragma once
// A desktop of the test's own: an X server on a free display (Xvfb with
// -displayfd, so parallel tests never race for a number) with a window
// manager (openbox) unless asked without, and the child processes started
// there, each ended with SIGTERM (then SIGKILL) when it goes.

#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"
#include "tests/WithoutFileRights.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorix::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

inline bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Polls the condition until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// The standard output of a shell command.
inline std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// A child process. Its output goes to the file named (or nowhere); an empty
// value in the environment removes the variable; keepFd stays open across
// exec. Without file rights, file permissions bind it as they bind an
// ordinary user, also when the tests run as root.
class Child {
public:
    Child(std::vector<std::string> arguments, const Environment& environment, const std::string& output = "",
          int keepFd = -1, bool fileRights = true)
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Made before the fork: the child of a process with threads (a relay,
        // a server of the test's own) may not allocate before it executes, or
        // it can hang on a lock another thread held at the fork.
        std::vector<std::string> variables = ChildEnvironment(environment);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            const int sink = output.empty() ? open("/dev/null", O_WRONLY)
                                            : open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(sink, STDOUT_FILENO);
            dup2(sink, STDERR_FILENO);
            if (keepFd >= 0)
                fcntl(keepFd, F_SETFD, 0);
            if (!fileRights)
                DropFileRights();
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Child() { End(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Alive()
    {
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Sends the signal; true when the process ended by itself (exit, not a
    // signal) within the limit.
    bool Terminate(std::chrono::milliseconds limit = std::chrono::seconds(30), int signal = SIGTERM)
    {
        return EndsOn(signal, limit) && WIFEXITED(m_status);
    }

    // Sends the signal; true when the process ended, in any way, within the limit.
    bool EndsOn(int signal, std::chrono::milliseconds limit)
    {
        if (!Send(signal))
            return false;
        return WaitFor([this] { return !Alive(); }, limit);
    }

    // Sends the signal, as kill from another process does; false when the process had ended.
    bool Send(int signal)
    {
        if (!Alive())
            return false;
        kill(m_pid, signal);
        return true;
    }

    pid_t Pid() const { return m_pid; }

    // The signal that ended it; 0 when it exited by itself or still runs.
    int EndedBy() { return !Alive() && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }

    // Until it ended by itself; true when it exited with status 0.
    bool WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(60)) { return WaitExitStatus(limit) == 0; }

    // Until it ended by itself: its exit status, or -1 when a signal ended it or it still runs.
    int WaitExitStatus(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        return WaitFor([this] { return !Alive(); }, limit) && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

    void End()
    {
        if (!Alive())
            return;
        kill(m_pid, SIGTERM);
        if (!WaitFor([this] { return !Alive(); }, std::chrono::seconds(5))) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_pid = -1;
        }
    }

private:
    // This process's environment with the changes: an empty value removes the variable.
    static std::vector<std::string> ChildEnvironment(const Environment& changes)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry)
            variables.emplace_back(*entry);
        for (const auto& [name, value] : changes) {
            std::erase_if(variables, [&name](const std::string& variable) {
                return variable.compare(0, name.size() + 1, name + "=") == 0;
            });
            if (!value.empty())
                variables.push_back(name + "=" + value);
        }
        return variables;
    }

    pid_t m_pid = -1;
    int m_status = 0;
};

class Desktop {
public:
    // Without a manager the server has no client until the test's first.
    explicit Desktop(bool managed = true)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                  "1280x1024x24", "-nolisten", "tcp"},
                         Environment{}, "", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd watch{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&watch, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            problem = "Xvfb named no display";
            return;
        }
        display = ":" + number;
        if (!managed) {
            ready = true;
            return;
        }
        // A server whose last client leaves resets, and drops a client that
        // came meanwhile: held from before the manager starts, it never does.
        m_held.reset(xcb_connect(display.c_str(), nullptr));
        if (xcb_connection_has_error(m_held.get())) {
            problem = "no connection to Xvfb on " + display;
            return;
        }
        // Settings and cache of its own: desktops side by side share no files.
        const std::filesystem::path& own = m_ownFolder.Path();
        const Environment environment{{"DISPLAY", display},
                                      {"HOME", own.string()},
                                      {"XDG_CONFIG_HOME", (own / "config").string()},
                                      {"XDG_CACHE_HOME", (own / "cache").string()}};
        const std::filesystem::path output = own / "openbox.txt";
        // The manager is there once it names its check window on the root;
        // one that ended before is started once more.
        for (int attempt = 0; attempt < 2 && !Managed(); ++attempt) {
            m_manager.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, environment, output.string());
            WaitFor([this] { return Managed() || !m_manager->Alive(); }, std::chrono::seconds(60));
        }
        ready = Managed();
        if (!ready)
            problem = "openbox did not take the screen; it said:\n" + ReadBytes(output);
    }

    // The X server goes away, as at the end of a session that stops it.
    void EndServer()
    {
        if (m_server)
            m_server->End();
    }

    // The X server stops answering (SIGSTOP), as a loaded machine or a busy
    // compositor holds it, until it is let go.
    void HoldServer() { SignalServer(SIGSTOP); }
    void LetServerGo() { SignalServer(SIGCONT); }

    // The window manager stops handling anything (SIGSTOP), as one slower
    // than the program on a loaded machine, until it is let go.
    void HoldManager() { SignalManager(SIGSTOP); }
    void LetManagerGo() { SignalManager(SIGCONT); }

    // The shell command as run on this desktop.
    std::string Run(const std::string& command) const { return "DISPLAY=" + display + " " + command + " 2>/dev/null"; }

    std::string display;
    bool ready = false;
    std::string problem;

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    void SignalServer(int signal)
    {
        if (m_server)
            m_server->Send(signal);
    }

    void SignalManager(int signal)
    {
        if (m_manager)
            m_manager->Send(signal);
    }

    // Asked on the held connection: a check that came and went could reset the server.
    bool Managed() const
    {
        static constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_connection_t* connection = m_held.get();
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr),
            &std::free);
        if (!atom || atom->atom == XCB_NONE)
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> check(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        return check && xcb_get_property_value_length(check.get()) == 4;
    }

    std::optional<Child> m_server;
    TemporaryFolder m_ownFolder{"quorix-desktop"};
    std::unique_ptr<xcb_connection_t, Disconnect> m_held;
    std::optional<Child> m_manager;
};

}  // namespace quorix::test
