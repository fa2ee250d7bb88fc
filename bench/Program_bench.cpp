// The whole program's goals, measured on the release executable itself, each
// run in a program folder and a runtime folder of its own (so that a player
// somebody else runs is no first instance of ours):
//   - from process start to the main window's first composited frame with
//     the built-in skin: at most 0.20 s;
//   - resident memory while the main window idles: at most 40 MB;
//   - CPU while it plays an MP3 with the main window shown: at most 1 % of
//     one core.
// The player tells its first frame through QUORIX_FIRST_FRAME_FD. Without a
// display it runs offscreen; under X11 (DISPLAY set) it runs on that display.
// There is no sound card here: it plays on the library's "no sound" device,
// which keeps real time.

#include "tests/TemporaryFolder.h"
#include "tests/platform/audiolib/Media.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using quorix::test::TemporaryFolder;

// The player, started in a folder given by the caller and ended by SIGTERM.
class Player {
public:
    Player(const std::string& home, const std::string& runtime, std::vector<std::string> arguments)
    {
        int marker[2];
        if (pipe2(marker, O_CLOEXEC) != 0)
            return;
        arguments.insert(arguments.begin(), QUORIX_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_start = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            // The write end as descriptor 3, open across exec.
            dup2(marker[1], 3);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            setenv("QUORIX_FIRST_FRAME_FD", "3", 1);
            setenv("QUORIX_HOME", home.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "quorix-bench-none", 1);
            if (!std::getenv("DISPLAY"))
                setenv("QT_QPA_PLATFORM", "offscreen", 0);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(marker[1]);
        m_marker = marker[0];
    }

    ~Player()
    {
        if (m_marker >= 0)
            close(m_marker);
        if (!Alive())
            return;
        kill(m_pid, SIGTERM);
        // A clean end of the session saves its files; give it the time it needs.
        for (int i = 0; i < 100; ++i) {
            if (!Alive())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Seconds from the fork to the first-frame line; negative when the
    // player ended or stayed silent for 10 s.
    double WaitFirstFrame()
    {
        std::string line;
        pollfd watch{m_marker, POLLIN, 0};
        while (line.find('\n') == std::string::npos) {
            const int left = 10000 - static_cast<int>(Seconds() * 1000);
            if (m_marker < 0 || left <= 0 || poll(&watch, 1, left) <= 0)
                return -1;
            char buffer[64];
            const ssize_t n = read(m_marker, buffer, sizeof buffer);
            if (n <= 0)
                return -1;
            line.append(buffer, static_cast<size_t>(n));
        }
        const double seconds = Seconds();
        return line == "first-frame\n" ? seconds : -1;
    }

    // The values of /proc/<pid>/status (kB for the memory lines).
    std::map<std::string, double> Status() const
    {
        std::map<std::string, double> values;
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                values[line.substr(0, colon)] = std::atof(line.c_str() + colon + 1);
        }
        return values;
    }

    // User and system CPU of the whole process, in seconds.
    double CpuSeconds() const { return StatCpuSeconds("/proc/" + std::to_string(m_pid) + "/stat"); }
    // The same of the main thread alone, which runs the windows and their timers.
    double MainThreadCpuSeconds() const
    {
        return StatCpuSeconds("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) + "/stat");
    }

    // For a second start, which hands its command line to the first and ends:
    // true when it ended within 10 s.
    bool WaitEnd()
    {
        for (int i = 0; i < 200 && Alive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !Alive();
    }

    bool Alive()
    {
        if (m_pid > 0 && !m_ended && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_ended = true;
        return m_pid > 0 && !m_ended;
    }

private:
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

    static double StatCpuSeconds(const std::string& path)
    {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Fields after the command name, which may hold blanks: state is field 3.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int index = 3; fields >> field && index <= 15; ++index)
            if (index == 14 || index == 15)
                ticks += std::atof(field.c_str());
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_marker = -1;
    Clock::time_point m_start;
};

// A program folder and a private runtime folder, with one start already
// behind them (the first start writes the settings and the database).
struct Folders {
    Folders()
    {
        Player first(home.Path().string(), runtime.Path().string(), {});
        first.WaitFirstFrame();
    }
    TemporaryFolder home{"quorix-bench-home"};
    TemporaryFolder runtime{"quorix-bench-runtime"};
};

void LoadAverage(benchmark::State& state)
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    state.counters["loadavg_1min"] = one;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    Folders folders;
    std::vector<double> times;
    for (auto _ : state) {
        Player player(folders.home.Path().string(), folders.runtime.Path().string(), {});
        const double seconds = player.WaitFirstFrame();
        if (seconds < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    // On a shared machine the mean follows the other load: the median and the
    // best start say more of the program.
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = 1000 * times[times.size() / 2];
    state.counters["best_ms"] = 1000 * times.front();
    LoadAverage(state);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The main window shown with the built-in skin and an empty playlist, left
// alone for 3 s after its first frame.
void BM_IdleResidentMemory(benchmark::State& state)
{
    Folders folders;
    double rss = 0, anon = 0, file = 0, peak = 0, threads = 0;
    for (auto _ : state) {
        Player player(folders.home.Path().string(), folders.runtime.Path().string(), {});
        if (player.WaitFirstFrame() < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        auto status = player.Status();
        rss = std::max(rss, status["VmRSS"]);
        anon = std::max(anon, status["RssAnon"]);
        file = std::max(file, status["RssFile"]);
        peak = std::max(peak, status["VmHWM"]);
        threads = std::max(threads, status["Threads"]);
    }
    // The largest of the runs, in MB.
    state.counters["rss_MB"] = rss / 1024;
    state.counters["anon_MB"] = anon / 1024;
    state.counters["file_MB"] = file / 1024;
    state.counters["peak_MB"] = peak / 1024;
    state.counters["threads"] = threads;
    LoadAverage(state);
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(3)->Unit(benchmark::kSecond);

// An MP3 of 40 s given on the command line and played; the CPU of the whole
// process over 20 s once the first 2 s of playback are behind it.
void BM_PlayingMp3Cpu(benchmark::State& state)
{
    const std::string mp3 = media::Mp3Of(media::Wav("music.wav", "40 pinknoise vol 0.5"), "music.mp3");
    Folders folders;
    for (auto _ : state) {
        Player player(folders.home.Path().string(), folders.runtime.Path().string(), {"-replace=" + mp3});
        if (player.WaitFirstFrame() < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        // Play as a user would once the song is in the list: a second start
        // hands "-play" over to the first.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Player play(folders.home.Path().string(), folders.runtime.Path().string(), {"-play"});
        if (!play.WaitEnd()) {
            state.SkipWithError("the second start did not end");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double cpuBefore = player.CpuSeconds();
        const double mainBefore = player.MainThreadCpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(20));
        const double cpu = player.CpuSeconds() - cpuBefore;
        const double main = player.MainThreadCpuSeconds() - mainBefore;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cpu_percent"] = 100 * cpu / seconds;
        // The windows and their timers on the main thread; the rest is mostly
        // decoding and mixing on the audio threads, near 0 when nothing plays.
        state.counters["main_thread_percent"] = 100 * main / seconds;
        state.counters["other_threads_percent"] = 100 * (cpu - main) / seconds;
        state.counters["alive"] = player.Alive() ? 1 : 0;
    }
    LoadAverage(state);
}
BENCHMARK(BM_PlayingMp3Cpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
