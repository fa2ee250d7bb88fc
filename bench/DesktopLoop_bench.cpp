// What a loop of Qt's own (a menu, a file dialog, a message box held open by
// the desktop) costs while our messages go on inside it:
//   - the process's wake-ups a second over 5 s with one held open for 11 s
//     and nothing due: at most 2 (the player at rest wakes 0.2 times a second);
//   - the time from a PostMessage on another thread until the window
//     procedure has the message, while a box is open: the median and the
//     99th percentile of 200 posts, each made once the one before was had.
// Runs on the X server of DISPLAY (xvfb-run), or off-screen without one.

#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/window/CommonDialog.h"
#include "platform/win32/window/Menu.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT WM_BENCH_POST = WM_USER + 1;

void Desktop()
{
    static const bool made = [] {
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        new quorix::qt::QtDesktop(argc, argv);
        new quorix::qt::QtDisplay(argc, argv);
        return true;
    }();
    (void)made;
}

// Voluntary and involuntary context switches of each thread of the process, by its id.
std::map<std::string, long long> Wakeups()
{
    std::map<std::string, long long> counts;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return counts;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream status(std::string("/proc/self/task/") + task->d_name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                counts[task->d_name] += std::stoll(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return counts;
}

// The switches since `before` of the threads alive now: a thread that ended
// meanwhile (one of Qt's pool, idle for 30 s) takes its count with it.
long long WakeupsSince(const std::map<std::string, long long>& before)
{
    long long total = 0;
    for (const auto& [task, count] : Wakeups()) {
        const auto was = before.find(task);
        total += count - (was == before.end() ? 0 : was->second);
    }
    return total;
}

std::atomic<Clock::time_point::rep> g_had{0};

LRESULT CALLBACK Target(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BENCH_POST) {
        g_had.store(Clock::now().time_since_epoch().count());
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeTarget()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Target;
        wc.lpszClassName = "Quorix_Bench_LoopTarget";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExA(0, "Quorix_Bench_LoopTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

// Opens what the kind names and calls `held` once it is shown; `held` closes it.
void HoldOpen(int kind, HWND owner, std::function<void(QWidget*)> held)
{
    quorix::qt::QtDesktop::SetShownHook(std::move(held));
    if (kind == 0) {
        const HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "Sort by Title");
        AppendMenuA(menu, MF_STRING, 2, "Sort by Artist");
        TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
        DestroyMenu(menu);
    } else if (kind == 1) {
        char buffer[512] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = "All\0*.*\0";
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
        GetOpenFileNameA(&ofn);
    } else {
        MessageBoxA(owner, "The file exists. Replace it?", "Quorix", MB_YESNO | MB_ICONQUESTION);
    }
    quorix::qt::QtDesktop::SetShownHook(nullptr);
}

const char* const kKinds[] = {"menu", "file dialog", "box"};

void BM_WakeupsHeldOpen(benchmark::State& state)
{
    Desktop();
    const HWND owner = MakeTarget();
    for (auto _ : state) {
        double perSecond = 0;
        HoldOpen(static_cast<int>(state.range(0)), owner, [&](QWidget* widget) {
            // Settled first: the showing's own events are over, and a text
            // cursor (the file dialog's name field) has stopped blinking.
            QTimer::singleShot(11000, widget, [&, widget] {
                const std::map<std::string, long long> before = Wakeups();
                const Clock::time_point start = Clock::now();
                QTimer::singleShot(5000, widget, [&, widget, before, start] {
                    perSecond = static_cast<double>(WakeupsSince(before)) /
                                std::chrono::duration<double>(Clock::now() - start).count();
                    widget->close();
                });
            });
        });
        state.counters["wakeups/s"] = perSecond;
    }
    state.SetLabel(kKinds[state.range(0)]);
    DestroyWindow(owner);
}
BENCHMARK(BM_WakeupsHeldOpen)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PostLatencyInABox(benchmark::State& state)
{
    Desktop();
    const HWND target = MakeTarget();
    constexpr int kPosts = 200;
    for (auto _ : state) {
        std::vector<double> latencies;
        std::thread poster;
        HoldOpen(2, target, [&](QWidget* widget) {
            QTimer::singleShot(500, widget, [&, widget] {
                poster = std::thread([&, widget] {
                    for (int i = 0; i < kPosts; ++i) {
                        // Now and then, as a load's or a song's posts come.
                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                        g_had.store(0);
                        const Clock::time_point posted = Clock::now();
                        PostMessageA(target, WM_BENCH_POST, 0, 0);
                        while (g_had.load() == 0)
                            std::this_thread::yield();
                        const Clock::time_point had{Clock::duration(g_had.load())};
                        latencies.push_back(std::chrono::duration<double, std::micro>(had - posted).count());
                    }
                    QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
                });
            });
        });
        poster.join();
        std::sort(latencies.begin(), latencies.end());
        state.counters["median_us"] = latencies[latencies.size() / 2];
        state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    }
    DestroyWindow(target);
}
BENCHMARK(BM_PostLatencyInABox)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LoadAverage(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream loadavg("/proc/loadavg");
        double load = 0;
        loadavg >> load;
        state.counters["load"] = load;
    }
}
BENCHMARK(BM_LoadAverage)->Iterations(1);

}  // namespace
