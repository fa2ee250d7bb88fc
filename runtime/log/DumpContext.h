#pragma once
// The program's diagnostic console and its log call. Every part of the
// program logs through DumpContext::Log; unless the program was started with
// "-console" the call returns at once. Lines are queued by the calling thread
// and moved into the console window by a timer on the main thread.

#include "platform/mfc/Afx.h"
#include "platform/mfc/gdi/Font.h"
#include "runtime/tasks/CpuUsageMeter.h"
#include "runtime/log/DumpConsoleSurface.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class DumpContext {
public:
    // Lines kept per console while no console window exists; the oldest go first.
    static constexpr size_t kMaxPendingWithoutWindow = 10000;

    DumpContext();
    virtual ~DumpContext();

    DumpContext(const DumpContext&) = delete;
    DumpContext& operator=(const DumpContext&) = delete;

    // printf-style when the format holds "%", else the text as it stands.
    static void Log(DumpContext* console, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void LogConsole2(DumpContext* console, const char* format, ...) __attribute__((format(printf, 2, 3)));

    static void SetLoggingOff(bool off) { s_loggingOff.store(off, std::memory_order_relaxed); }
    static bool IsLoggingOff() { return s_loggingOff.load(std::memory_order_relaxed); }

    // The start-up's step: Create for every argument after the first that is
    // "-console" (whole argument, any case); logging off when none is.
    void ApplyCommandLine(int argc, const char* const* argv);

    // Creates the console window; 0 when it exists already or cannot be made.
    BOOL Create();
    bool HasWindow() const;

    // Shows a line (or several, separated by "\n") in console 0 or 1, folding repeats.
    void AddLine(int console, const CString& line);

    // Timer 1 (every 150 ms) moves the pending lines into the consoles,
    // timer 2 (500 ms) refreshes the CPU line, timer 3 (2500 ms) does nothing.
    void OnTimer(UINT_PTR id);
    void OnConsoleButton(int console);
    void OnAutoFollowButton();
    // Fills console 2 afresh: the table of tasks, the memory note and the font cache.
    void OnUpdateButton();
    bool IsAutoFollow() const { return m_autoFollow; }

    // Tahoma 9.0 pt for the consoles, 8.7 pt for the buttons (underlined for
    // the shown console's); made by Create.
    HFONT GetListFont() const { return m_listFont; }
    HFONT GetButtonFont() const { return m_buttonFont; }
    HFONT GetActiveButtonFont() const { return m_activeButtonFont; }

    size_t GetPendingCount(int console) const;

private:
    struct PendingLines {
        mutable std::mutex lock;
        std::deque<CString> lines;
    };

    static void Append(DumpContext* console, int target, const char* format, va_list args);
    void Queue(int console, CString line);

    static std::atomic<bool> s_loggingOff;

    CpuUsageMeter m_cpuMeter;
    // Before the window, which uses them until it is destroyed.
    CFont m_listFont;
    CFont m_buttonFont;
    CFont m_activeButtonFont;
    std::unique_ptr<DumpConsoleSurface> m_window;
    std::atomic<bool> m_created{false};
    CString m_lastLine[2];
    int m_repeatCount[2] = {0, 0};
    PendingLines m_pending[2];
    bool m_autoFollow = true;
};

// The program's console, set by the start-up; every log call passes it.
extern DumpContext* GDumpContext;
