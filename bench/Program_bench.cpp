// The whole program's goals, measured from outside as a person meets them:
// the release executable is started in a program folder and a runtime folder
// of its own (so that a player somebody else runs is no first instance of
// ours), and only the X server and /proc are read:
//   - from launch until the main window's pixels are on the X server (read
//     back from the server): at most 0.20 s, the median and the best of
//     QUORIX_BENCH_LAUNCHES launches (15), with a program folder of a first
//     start and with one that keeps a playlist of 1,000 songs, in a session
//     message bus as on a desktop;
//   - resident memory 5 s after the main window's first frame: at most 40 MB;
//   - idle with no songs: at most 15 wake-ups a second and 0.3 % of a core;
//   - playing an MP3 with the main window shown: at most 25 wake-ups a
//     second and 1 % of one core;
//   - the 50,000-entry M3U of the player benchmark given on the command line
//     with load_timeout 0: every song in the playlist with its tags in at
//     most 2 s; at the default pacing (5 ms) no longer than the pacing itself;
//     and the resident memory after it (reported, no goal);
//   - the rest after a load: the same M3U appended by a second start to a
//     player at rest (load_timeout 0), and a folder of 3,000 of its songs at
//     the default pacing; from 1 s after the load's end, nothing playing, the
//     process as much at rest as before it: well under 1 % of a core and at
//     most 5 wake-ups a second;
//   - from the request to end ("-exit" from a second start, counted from
//     that start's own end, or SIGTERM) until the process is gone, while a
//     stream connects to a station that holds its answer back: at most 1 s,
//     the median of QUORIX_BENCH_LAUNCHES ends each.
// The start-up needs an X server (DISPLAY) and runs in a desktop session's
// message bus (see SessionBus); the others use the X server when there is one
// and run offscreen otherwise, without a bus. The player plays on SDL's "dummy"
// driver: a sound device without hardware, taken as a sound card would be.

#include "bench/LargeCollection.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// Xlib names a type by a macro that the player's /proc reading uses as a name.
#undef Status

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <regex>
#include <set>
#include <unordered_set>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The program measured: the release build's, or another build named by
// QUORIX_BENCH_EXECUTABLE (to set two builds side by side in one run).
std::string Executable()
{
    const char* other = std::getenv("QUORIX_BENCH_EXECUTABLE");
    return other && *other ? other : QUORIX_EXECUTABLE;
}

// The number of launches of a start-up measure: QUORIX_BENCH_LAUNCHES, or 15.
int Launches()
{
    const char* text = std::getenv("QUORIX_BENCH_LAUNCHES");
    const int launches = text ? std::atoi(text) : 0;
    return launches > 0 ? launches : 15;
}

// A desktop session has a message bus. Without one, the display and sound
// libraries each fork the whole player at start-up to try to launch one (the
// X11 autolaunch), which a person on a desktop never pays for. The start-up
// measures run the player in a bus of its own: the bench's own session bus,
// or a private one started here (none with QUORIX_BENCH_NO_SESSION_BUS=1).
class SessionBus {
public:
    SessionBus()
    {
        if (const char* off = std::getenv("QUORIX_BENCH_NO_SESSION_BUS"); off && *off == '1')
            return;
        if (const char* own = std::getenv("DBUS_SESSION_BUS_ADDRESS"); own && *own) {
            m_address = own;
            return;
        }
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out)
            return;
        char line[512];
        if (fgets(line, sizeof line, out))
            m_address = std::string(line, strcspn(line, "\n"));
        if (fgets(line, sizeof line, out))
            m_daemon = std::atoi(line);
        pclose(out);
        if (m_daemon <= 0)
            m_address.clear();
    }
    ~SessionBus()
    {
        if (m_daemon > 0)
            kill(m_daemon, SIGTERM);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when the player runs without a bus.
    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    pid_t m_daemon = -1;
};

// The player, started in a folder given by the caller and ended by SIGTERM;
// in the given session bus, or in the bench's environment's.
class Player {
public:
    Player(const std::string& home, const std::string& runtime, std::vector<std::string> arguments,
           const std::string& sessionBus = {})
    {
        int marker[2];
        if (pipe2(marker, O_CLOEXEC) != 0)
            return;
        arguments.insert(arguments.begin(), Executable());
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
            if (!sessionBus.empty())
                setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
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
        // A clean end of the session saves its files; give it the time it needs
        // (the saved playlist of 50,000 songs is read afterwards; on a disk
        // busy writing the collection that takes many seconds).
        for (int i = 0; i < 600; ++i) {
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

    pid_t Pid() const { return m_pid; }

    // Seconds since the launch.
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

    // Every time a thread of the process went to sleep or was taken off its
    // core, summed over the threads that live now.
    double Wakeups() const
    {
        double total = 0;
        for (const auto& [name, count] : WakeupsByThread())
            total += count;
        return total;
    }

    // The same by thread name (threads of one name summed; the main thread
    // is "main").
    std::map<std::string, double> WakeupsByThread() const
    {
        std::map<std::string, double> byName;
        const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
        DIR* folder = opendir(tasks.c_str());
        if (!folder)
            return byName;
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = tasks + "/" + entry->d_name;
            std::string name = "main";
            if (std::string(entry->d_name) != std::to_string(m_pid)) {
                std::ifstream comm(task + "/comm");
                std::getline(comm, name);
            }
            std::ifstream in(task + "/status");
            std::string line;
            while (std::getline(in, line))
                if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                    byName[name] += std::atof(line.c_str() + line.find(':') + 1);
        }
        closedir(folder);
        return byName;
    }

    // Bytes the process read through system calls (files, sockets, pipes).
    double ReadBytes() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/io");
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with("rchar:"))
                return std::atof(line.c_str() + 6);
        return 0;
    }

    // User and system CPU of the whole process, in seconds.
    double CpuSeconds() const { return StatCpuSeconds("/proc/" + std::to_string(m_pid) + "/stat"); }
    // The same of the main thread alone, which runs the windows and their timers.
    double MainThreadCpuSeconds() const
    {
        return StatCpuSeconds("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) + "/stat");
    }

    bool Alive()
    {
        if (m_pid > 0 && !m_ended && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_ended = true;
        return m_pid > 0 && !m_ended;
    }

private:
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

// The X server as a person's eyes: what a window of the player shows there.
class XServer {
public:
    XServer() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        // A window that goes away between the look and the read is no fault.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // True when a viewable window of the process shows a picture on the
    // server: more distinct colours than a cleared or unpainted window has.
    bool ShowsPicture(pid_t pid)
    {
        for (const Window window : WindowsOf(pid, DefaultRootWindow(m_display), 0))
            if (Colours(window) >= kPictureColours)
                return true;
        return false;
    }

private:
    static constexpr size_t kPictureColours = 16;

    std::vector<Window> WindowsOf(pid_t pid, Window parent, int depth)
    {
        std::vector<Window> found;
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            if (OwnerPid(children[i]) == pid)
                found.push_back(children[i]);
            // A window manager puts each top-level window into a frame of its own.
            else if (depth < 2)
                for (const Window inner : WindowsOf(pid, children[i], depth + 1))
                    found.push_back(inner);
        }
        if (children)
            XFree(children);
        return found;
    }

    long OwnerPid(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left,
                               &data) == Success && data && items == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data)
            XFree(data);
        return pid;
    }

    size_t Colours(Window window)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return 0;
        XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        std::unordered_set<unsigned long> colours;
        for (int y = 0; y < image->height && colours.size() < kPictureColours; y += 2)
            for (int x = 0; x < image->width && colours.size() < kPictureColours; x += 2)
                colours.insert(XGetPixel(image, x, y));
        XDestroyImage(image);
        return colours.size();
    }

    Display* m_display;
    Atom m_pidAtom = 0;
};

// Wake-ups a second and percent of one core of the whole process over the span.
struct Cost {
    double wakeups = 0;
    double cpu = 0;
};

// The wake-ups a second of each thread between two readings, on stderr: where
// the process's figure comes from.
void PrintWakeupsByThread(const char* what, const std::map<std::string, double>& before,
                          const std::map<std::string, double>& after, double seconds)
{
    std::fprintf(stderr, "%s, wake-ups/s by thread:", what);
    for (const auto& [name, count] : after) {
        const auto it = before.find(name);
        const double rate = (count - (it == before.end() ? 0 : it->second)) / seconds;
        if (rate >= 0.05)
            std::fprintf(stderr, " %s %.1f;", name.c_str(), rate);
    }
    std::fprintf(stderr, "\n");
}

Cost Measure(const Player& player, std::chrono::seconds span)
{
    const auto byThread = player.WakeupsByThread();
    const double wakeBefore = player.Wakeups();
    const double cpuBefore = player.CpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    PrintWakeupsByThread("idle", byThread, player.WakeupsByThread(), seconds);
    return Cost{(player.Wakeups() - wakeBefore) / seconds, 100 * (player.CpuSeconds() - cpuBefore) / seconds};
}

// Sets one value of quorix.cfg, the first line "key: value;" (the key is a
// pattern: it may name the section before it); false when the file holds no
// such line (the first start did not save it).
bool SetSetting(const std::filesystem::path& config, const std::string& key, const std::string& value)
{
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // Built by hand: in a replacement format "$1" followed by a digit of the
    // value would name another group ("$10"), and the line would be lost.
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("(\\b" + key + ":\\s*)[^;]*;")))
        return false;
    text = found.prefix().str() + found[1].str() + value + ";" + found.suffix().str();
    std::ofstream(config) << text;
    return true;
}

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

// From launch until the main window's picture can be read back from the X
// server, over N launches in the given program folder; the program's own
// first-frame line is shown beside it.
void StartToPixels(benchmark::State& state, const Folders& folders)
{
    XServer server;
    if (!server.IsOpen()) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    const SessionBus bus;
    std::vector<double> times;
    std::vector<double> signalled;
    for (auto _ : state) {
        for (int launch = 0; launch < Launches(); ++launch) {
            Player player(folders.home.Path().string(), folders.runtime.Path().string(), {}, bus.Address());
            double seconds = -1;
            while (player.Alive() && player.Seconds() < 10) {
                if (server.ShowsPicture(player.Pid())) {
                    seconds = player.Seconds();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (seconds < 0) {
                state.SkipWithError("no picture on the X server within 10 s");
                return;
            }
            times.push_back(seconds);
            signalled.push_back(player.WaitFirstFrame());
        }
    }
    // On a shared machine the mean follows the other load: the median and the
    // best start say more of the program.
    std::sort(times.begin(), times.end());
    std::sort(signalled.begin(), signalled.end());
    state.SetIterationTime(times[times.size() / 2]);
    state.counters["launches"] = static_cast<double>(times.size());
    state.counters["median_ms"] = 1000 * times[times.size() / 2];
    state.counters["best_ms"] = 1000 * times.front();
    state.counters["own_signal_median_ms"] = 1000 * signalled[signalled.size() / 2];
    state.counters["session_bus"] = bus.Address().empty() ? 0 : 1;
    LoadAverage(state);
}

// A first start: the program folder holds only what that start wrote.
void BM_StartToPixelsOnXServer(benchmark::State& state)
{
    Folders folders;
    StartToPixels(state, folders);
}
BENCHMARK(BM_StartToPixelsOnXServer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A start with a saved playlist of 1,000 songs, which the main window's
// playlist shows.
void BM_StartToPixelsWith1000Songs(benchmark::State& state)
{
    constexpr int kSongs = 1000;
    const std::string list = quorix::bench::MakeSongs(kSongs, "songs-1000");
    Folders folders;
    const std::filesystem::path saved = folders.home.Path() / "Quorix.xpl";
    {
        // The playlist is loaded once and kept by the program's end.
        Player load(folders.home.Path().string(), folders.runtime.Path().string(), {"-replace=" + list});
        load.WaitFirstFrame();
        // The default pacing: 5 ms a song.
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    std::ifstream in(saved, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    int songs = 0;
    for (size_t at = text.find("An Album"); at != std::string::npos; at = text.find("An Album", at + 1))
        ++songs;
    state.counters["saved_songs"] = songs;
    if (songs < kSongs) {
        state.SkipWithError("the saved playlist lacks songs");
        return;
    }
    StartToPixels(state, folders);
}
BENCHMARK(BM_StartToPixelsWith1000Songs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The main window shown with an empty playlist, nothing playing: wake-ups
// and CPU over 10 s, from 10 s after its start (the sound device, opened at
// the start, has gone to sleep by then).
void BM_IdleWakeupsAndCpu(benchmark::State& state)
{
    Folders folders;
    for (auto _ : state) {
        Player player(folders.home.Path().string(), folders.runtime.Path().string(), {});
        if (player.WaitFirstFrame() < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const Cost idle = Measure(player, std::chrono::seconds(10));
        state.counters["wakeups_per_s"] = idle.wakeups;
        state.counters["cpu_percent"] = idle.cpu;
    }
    LoadAverage(state);
}
BENCHMARK(BM_IdleWakeupsAndCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The main window shown with the built-in skin and an empty playlist, left
// alone for 5 s after its first frame.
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
        std::this_thread::sleep_for(std::chrono::seconds(5));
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

// An MP3 of 40 s given on the command line, which plays it with the built-in
// skin's main window; the wake-ups and CPU of the whole process over 20 s once
// the first 3 s are behind it.
void PlayingCost(benchmark::State& state, Folders& folders)
{
    const std::string mp3 = media::Mp3Of(media::Wav("music.wav", "40 pinknoise vol 0.5"), "music.mp3");
    for (auto _ : state) {
        Player player(folders.home.Path().string(), folders.runtime.Path().string(), {"-replace=" + mp3});
        if (player.WaitFirstFrame() < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        // A song given on the command line starts by itself (a "-play" handed
        // over now would pause it).
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto byThread = player.WakeupsByThread();
        const double wakeBefore = player.Wakeups();
        const double cpuBefore = player.CpuSeconds();
        const double mainBefore = player.MainThreadCpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(20));
        const double cpu = player.CpuSeconds() - cpuBefore;
        const double main = player.MainThreadCpuSeconds() - mainBefore;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        PrintWakeupsByThread("playing", byThread, player.WakeupsByThread(), seconds);
        state.counters["cpu_percent"] = 100 * cpu / seconds;
        state.counters["wakeups_per_s"] = (player.Wakeups() - wakeBefore) / seconds;
        // The windows and their timers on the main thread; the rest is mostly
        // decoding and mixing on the audio threads, near 0 when nothing plays.
        state.counters["main_thread_percent"] = 100 * main / seconds;
        state.counters["other_threads_percent"] = 100 * (cpu - main) / seconds;
        state.counters["alive"] = player.Alive() ? 1 : 0;
    }
    LoadAverage(state);
}

// Playing with the spectrum analyzer shown (the built-in skin's default):
// at most 2 % of one core.
void BM_PlayingMp3Cpu(benchmark::State& state)
{
    Folders folders;
    PlayingCost(state, folders);
}
BENCHMARK(BM_PlayingMp3Cpu)->Iterations(1)->Unit(benchmark::kSecond);

// Playing with the main window and the visual effect turned off (its panel
// stays): at most 25 wake-ups a second and 1 % of one core.
void BM_PlayingMp3EffectOff(benchmark::State& state)
{
    Folders folders;
    // The effects' own switch, the first "enabled" after "xvf {".
    if (!SetSetting(folders.home.Path() / "quorix.cfg", "xvf\\s*\\{\\s*enabled", "false")) {
        state.SkipWithError("quorix.cfg of the first start holds no xvf:enabled");
        return;
    }
    PlayingCost(state, folders);
}
BENCHMARK(BM_PlayingMp3EffectOff)->Iterations(1)->Unit(benchmark::kSecond);

// An M3U given on the command line of a start with the given load_timeout
// (ms), timed until the program has read the songs (from /proc/<pid>/io). The playlist
// the program saves at its end must then hold every song with the album of
// its tags.
void LoadWholeProgram(benchmark::State& state, const std::string& list, int entries, int timeout)
{
    Folders folders;
    // Without the setting the load would run at the default pacing.
    if (!SetSetting(folders.home.Path() / "quorix.cfg", "load_timeout", std::to_string(timeout))) {
        state.SkipWithError("quorix.cfg of the first start holds no load_timeout");
        return;
    }
    const std::filesystem::path saved = folders.home.Path() / "Quorix.xpl";
    for (auto _ : state) {
        std::filesystem::remove(saved);
        double loaded = -1;
        {
            Player player(folders.home.Path().string(), folders.runtime.Path().string(), {"-replace=" + list});
            // Every song is opened and read: loading goes on while the process
            // reads more than 200 kB a second (the song that plays meanwhile
            // reads a few kB), and it has ended once it reads less for 3 s
            // after reading a kB for each entry.
            std::vector<std::pair<double, double>> history;  // (seconds, bytes read)
            double began = -1;
            while (player.Alive() && player.Seconds() < 900) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                history.emplace_back(player.Seconds(), player.ReadBytes());
                size_t from = 0;
                while (history[from].first < history.back().first - 0.5)
                    ++from;
                const double rate = (history.back().second - history[from].second) /
                                    std::max(history.back().first - history[from].first, 0.05);
                if (rate > 200e3) {
                    loaded = history.back().first;
                    if (began < 0)
                        began = history[from].first;
                }
                else if (history.back().second > entries * 1e3 && history.back().first - loaded > 3.0)
                    break;
            }
            // The moment it had read all but 100 kB of what it read by then.
            double read = 0;
            for (const auto& [seconds, bytes] : history)
                if (seconds <= loaded)
                    read = bytes;
            for (const auto& [seconds, bytes] : history)
                if (bytes >= read - 100e3) {
                    loaded = std::min(loaded, seconds);
                    break;
                }
            state.counters["cpu_s"] = player.CpuSeconds();
            // Resident memory 3 s after the load, with the list held: what
            // the load's workers kept of their heaps is given back by then.
            state.counters["rss_after_MB"] = player.Status()["VmRSS"] / 1024;
            // Without the start-up: from the first songs read.
            state.counters["loading_s"] = loaded - began;
        }
        std::ifstream in(saved, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        int tagged = 0;
        for (size_t at = text.find("An Album"); at != std::string::npos; at = text.find("An Album", at + 1))
            ++tagged;
        state.counters["songs_with_tags"] = tagged;
        if (tagged < entries) {
            state.SkipWithError("the saved playlist lacks songs or their tags");
            return;
        }
        state.SetIterationTime(loaded);
        state.counters["seconds"] = loaded;
        if (timeout > 0)
            state.counters["pacing_s"] = entries * timeout / 1000.0;
    }
    LoadAverage(state);
}

void BM_Load50000M3UWholeProgram(benchmark::State& state)
{
    LoadWholeProgram(state, quorix::bench::Collection(), quorix::bench::M3U_ENTRIES, 0);
}
BENCHMARK(BM_Load50000M3UWholeProgram)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// At the default pacing the 50,000 entries would take over 4 minutes: the
// first 2,000 of them show the same ratio to the pacing.
void BM_LoadM3UAtDefaultPacing(benchmark::State& state)
{
    constexpr int kEntries = 2000;
    const std::filesystem::path full = quorix::bench::Collection();
    const std::filesystem::path part = full.parent_path() / "collection-2000.m3u";
    {
        std::ifstream in(full);
        std::ofstream out(part);
        std::string line;
        for (int i = 0; i < 1 + 2 * kEntries && std::getline(in, line); ++i)
            out << line << "\n";
    }
    LoadWholeProgram(state, part.string(), kEntries, 5);
}
BENCHMARK(BM_LoadM3UAtDefaultPacing)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A player at rest (nothing playing) is given a list or a folder by a second
// start ("-append="), at the given load_timeout: the whole process's CPU and
// wake-ups over 5 s before it, and over 5 s from 1 s after the load's end
// (the last moment it read more than 200 kB a second); the load's own CPU,
// and the main thread's until the end of the watch.
void RestAfterAppend(benchmark::State& state, const std::string& what, int timeout)
{
    Folders folders;
    if (!SetSetting(folders.home.Path() / "quorix.cfg", "load_timeout", std::to_string(timeout))) {
        state.SkipWithError("quorix.cfg of the first start holds no load_timeout");
        return;
    }
    const std::string home = folders.home.Path().string(), runtime = folders.runtime.Path().string();
    for (auto _ : state) {
        Player player(home, runtime, {});
        if (player.WaitFirstFrame() < 0) {
            state.SkipWithError("no first frame within 10 s");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const Cost before = Measure(player, std::chrono::seconds(5));
        const double cpuBefore = player.CpuSeconds(), mainBefore = player.MainThreadCpuSeconds();
        const double readBefore = player.ReadBytes();
        const double asked = player.Seconds();
        {
            Player second(home, runtime, {"-append=" + what});
            while (second.Alive() && second.Seconds() < 30)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Busy while it reads more than 200 kB a second; watched until it
        // read less for 6 s after reading a MB.
        struct Sample {
            double seconds, bytes, cpu, wakeups;
        };
        std::vector<Sample> history;
        double busy = asked;
        while (player.Alive() && player.Seconds() < asked + 900) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            history.push_back({player.Seconds(), player.ReadBytes(), player.CpuSeconds(), player.Wakeups()});
            size_t from = 0;
            while (history[from].seconds < history.back().seconds - 0.5)
                ++from;
            const double rate = (history.back().bytes - history[from].bytes) /
                                std::max(history.back().seconds - history[from].seconds, 0.05);
            if (rate > 200e3)
                busy = history.back().seconds;
            else if (history.back().bytes > readBefore + 1e6 && history.back().seconds - busy > 6.0)
                break;
        }
        const auto rest = std::find_if(history.begin(), history.end(),
                                       [&](const Sample& sample) { return sample.seconds >= busy + 1.0; });
        if (rest == history.end() || history.back().seconds - rest->seconds < 4.0) {
            state.SkipWithError("the load did not end within 900 s");
            return;
        }
        const double span = history.back().seconds - rest->seconds;
        state.counters["before_cpu_percent"] = before.cpu;
        state.counters["before_wakeups_per_s"] = before.wakeups;
        state.counters["load_s"] = busy - asked;
        state.counters["load_cpu_s"] = rest->cpu - cpuBefore;
        state.counters["load_main_thread_cpu_s"] = player.MainThreadCpuSeconds() - mainBefore;
        state.counters["rest_cpu_percent"] = 100 * (history.back().cpu - rest->cpu) / span;
        state.counters["rest_wakeups_per_s"] = (history.back().wakeups - rest->wakeups) / span;
        state.counters["alive"] = player.Alive() ? 1 : 0;
    }
    LoadAverage(state);
}

void BM_RestAfterAppending50000M3U(benchmark::State& state)
{
    RestAfterAppend(state, quorix::bench::Collection(), 0);
}
BENCHMARK(BM_RestAfterAppending50000M3U)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RestAfterAPacedFolderOf3000(benchmark::State& state)
{
    const std::string list = quorix::bench::MakeSongs(3000, "songs-3000");
    RestAfterAppend(state, list.substr(0, list.size() - 4), 5);
}
BENCHMARK(BM_RestAfterAPacedFolderOf3000)->Iterations(1)->Unit(benchmark::kSecond);

// From the request to end until the process is gone, while the stream
// named at start connects to a station that never answers: the connect may
// take its 5 s, the end must not wait for it.
void EndWhileAStreamConnects(benchmark::State& state, bool bySecondStart)
{
    const Folders folders;
    const std::string home = folders.home.Path().string(), runtime = folders.runtime.Path().string();
    std::vector<double> times;
    for (auto _ : state) {
        for (int end = 0; end < Launches(); ++end) {
            media::IcyServer::Options held;
            held.hold = true;
            media::IcyServer server(held);
            Player player(home, runtime, {server.Url()});
            const auto connecting = Clock::now() + std::chrono::seconds(30);
            while (server.Request().empty() && player.Alive() && Clock::now() < connecting)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (server.Request().empty()) {
                state.SkipWithError("the stream never connected");
                return;
            }
            if (bySecondStart) {
                Player second(home, runtime, {"-exit"});
                while (second.Alive() && second.Seconds() < 30)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                kill(player.Pid(), SIGTERM);
            }
            const auto asked = Clock::now();
            while (player.Alive() && Clock::now() - asked < std::chrono::seconds(30))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            times.push_back(std::chrono::duration<double>(Clock::now() - asked).count());
        }
    }
    std::sort(times.begin(), times.end());
    state.SetIterationTime(times[times.size() / 2]);
    state.counters["ends"] = static_cast<double>(times.size());
    state.counters["median_ms"] = 1000 * times[times.size() / 2];
    state.counters["longest_ms"] = 1000 * times.back();
    LoadAverage(state);
}

void BM_ExitWhileAStreamConnects(benchmark::State& state)
{
    EndWhileAStreamConnects(state, true);
}
BENCHMARK(BM_ExitWhileAStreamConnects)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SigtermWhileAStreamConnects(benchmark::State& state)
{
    EndWhileAStreamConnects(state, false);
}
BENCHMARK(BM_SigtermWhileAStreamConnects)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
