/*
 * Stamps and formats each log call on the calling thread, parks the line in a locked queue per
 * console, and lets timer 1 move the queued lines into the window. Folding of repeats, scrolling
 * and the button handlers work on the window and their own fields without a lock, so they belong
 * on the one thread that delivers timers and clicks. The window appears only through Create; until
 * then the queues fill up to their cap. HasWindow guards the calls that reach the window from
 * timers, buttons and AddLine.
 */
#include "runtime/log/DumpContext.h"

#include "platform/audiolib/Bass.h"
#include "platform/mfc/values/Utf8.h"
#include "platform/win32/Gdi.h"
#include "runtime/log/DumpConsoleWindow.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/drawing/TextMeasure.h"

#include <cstdarg>
#include <ctime>

std::atomic<bool> DumpContext::s_loggingOff{false};
DumpContext* GDumpContext = nullptr;

namespace {

std::atomic<DumpConsoleFactory> g_factory{&DumpConsoleWindow::Make};

// "14:03:07.042 - ": local time of day with the clock's milliseconds.
CString TimePrefix()
{
    // One clock reading supplies both the seconds and the milliseconds; two readings could
    // straddle a second and give a time that never was.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    CString prefix = FormatTime(now.tv_sec, "%H:%M:%S.");
    // The division truncates and the precision pads with zeros: 42,345,678 ns / 1,000,000 = 42,
    // printed as "042".
    prefix.AppendFormat("%.3d - ", static_cast<int>(now.tv_nsec / 1000000));
    return prefix;
}

}  // namespace

void SetDumpConsoleFactory(DumpConsoleFactory factory)
{
    // Null puts the real window's factory back, so the stored pointer is never null and Create can
    // call it unchecked.
    g_factory.store(factory ? factory : &DumpConsoleWindow::Make);
}

DumpConsoleFactory GetDumpConsoleFactory()
{
    return g_factory.load();
}

DumpContext::DumpContext() = default;

DumpContext::~DumpContext() = default;

void DumpContext::Log(DumpContext* console, const char* format, ...)
{
    // Tested before any formatting, so a call with logging off takes no lock and builds no text;
    // its arguments are still evaluated by the caller.
    if (IsLoggingOff() || !console)
        return;
    va_list args;
    va_start(args, format);
    Append(console, 0, format, args);
    va_end(args);
}

void DumpContext::LogConsole2(DumpContext* console, const char* format, ...)
{
    if (IsLoggingOff() || !console)
        return;
    va_list args;
    va_start(args, format);
    Append(console, 1, format, args);
    va_end(args);
}

void DumpContext::Append(DumpContext* console, int target, const char* format, va_list args)
{
    // The stamp is taken here, so a line shows the time of its log call and not that of the timer
    // tick that displays it.
    console->Queue(target, TimePrefix() + FormatStringV(format, args));
}

void DumpContext::Queue(int console, CString line)
{
    PendingLines& pending = m_pending[console];
    std::lock_guard guard(pending.lock);
    pending.lines.push_back(std::move(line));
    // Nobody drains the list while there is no window to show it.
    if (!HasWindow() && pending.lines.size() > kMaxPendingWithoutWindow)
        pending.lines.pop_front();
}

size_t DumpContext::GetPendingCount(int console) const
{
    const PendingLines& pending = m_pending[console];
    std::lock_guard guard(pending.lock);
    return pending.lines.size();
}

void DumpContext::ApplyCommandLine(int argc, const char* const* argv)
{
    bool matched = false;
    for (int i = 1; i < argc; ++i) {
        if (quorix::utf8::CompareNoCase(argv[i], "-console") == 0) {
            matched = true;
            // A second "-console" is harmless, since Create returns 0 once the window exists. If
            // Create fails, logging stays on and the lines wait in the capped queues.
            Create();
        }
    }
    if (!matched)
        SetLoggingOff(true);
}

BOOL DumpContext::Create()
{
    if (m_created)
        return 0;
    const DumpConsoleFactory factory = GetDumpConsoleFactory();
    // Sizes are in tenths of a point. The fonts come before the factory call because the new
    // window may ask its owner for them while it is being built.
    CreatePointFontEx(m_listFont, 90, "Tahoma", false, false, false);
    CreatePointFontEx(m_buttonFont, 87, "Tahoma", false, false, false);
    CreatePointFontEx(m_activeButtonFont, 87, "Tahoma", true, false, false);
    m_window = factory(*this);
    if (!m_window)
        return 0;
    m_window->ShowConsole(0);
    // Set last: logging threads test this flag in HasWindow before they touch m_window, so the
    // pointer must be in place by then.
    m_created = true;
    return 1;
}

bool DumpContext::HasWindow() const
{
    return m_created && m_window && m_window->Exists();
}

void DumpContext::AddLine(int console, const CString& line)
{
    if (!HasWindow())
        return;
    CStringArray pieces;
    if (!SplitString(pieces, line, "\n", true)) {
        m_window->AddString(console, line);
    } else {
        // Only the first of equal pieces is shown. With A, A, A, B the list gets A, the count
        // rises to 2, and B first writes the "repeated 2x" line and then itself. The count of a
        // run still going on is not shown until a different piece arrives.
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            const CString& piece = pieces.GetAt(i);
            if (piece == m_lastLine[console]) {
                ++m_repeatCount[console];
                continue;
            }
            if (m_repeatCount[console] > 0) {
                CString repeated;
                repeated.Format(">> previouse Line has repeated %dx", m_repeatCount[console]);
                m_window->AddString(console, repeated);
            }
            m_lastLine[console] = piece;
            m_repeatCount[console] = 0;
            m_window->AddString(console, piece);
        }
    }
    if (m_autoFollow) {
        // Keeps the last 39 lines in view: 100 lines put index 61 on top, 40 lines index 1, and
        // fewer start at 0.
        const int count = m_window->GetCount(console);
        m_window->SetTopIndex(console, count >= 40 ? count - 39 : 0);
    }
}

void DumpContext::OnTimer(UINT_PTR id)
{
    if (id == 1) {
        for (int console = 0; console < 2 && HasWindow(); ++console) {
            std::deque<CString> lines;
            {
                // Swapping holds the lock only briefly, so loggers don't wait while the list box
                // fills. Lines logged meanwhile go into the emptied queue and are shown at the
                // next tick.
                std::lock_guard guard(m_pending[console].lock);
                lines.swap(m_pending[console].lines);
            }
            // Nothing new: the list is left alone rather than repainted.
            if (lines.empty())
                continue;
            m_window->SetRedraw(console, false);
            for (const CString& line : lines)
                AddLine(console, line);
            m_window->SetRedraw(console, true);
        }
    } else if (id == 2 && HasWindow()) {
        CString status;
        // Sample measures since its previous call, so another caller of this meter would shorten
        // the span shown here. A reading of -1 means the process times could not be read.
        status.Format("CPU: %d (%.2f)%%", m_cpuMeter.Sample(), static_cast<double>(BASS_GetCPU()));
        m_window->SetStatusText(status);
    }
}

void DumpContext::OnConsoleButton(int console)
{
    if (HasWindow())
        m_window->ShowConsole(console);
}

void DumpContext::OnAutoFollowButton()
{
    m_autoFollow = !m_autoFollow;
    if (HasWindow())
        m_window->SetAutoFollowText(m_autoFollow ? "AutoFollow: On" : "AutoFollow: Off");
}

void DumpContext::OnUpdateButton()
{
    if (!HasWindow())
        return;
    // Clears only what is displayed; lines still queued for console 2 follow at the next tick of
    // timer 1.
    m_window->ResetContent(1);
    m_window->AddString(1, ">> === Tasks =====================");
    CStringArray rows;
    const CString audioTask = GetRuntimeServices().GetAudioTaskStatusText();
    if (!audioTask.IsEmpty())
        rows.Add(audioTask);
    if (GTaskMgr)
        for (int i = 0; i < GTaskMgr->GetTaskCount(); ++i)
            if (const CTask* task = GTaskMgr->GetTaskAt(i))
                rows.Add(task->GetStatusText());
    // Column widths depend on every row, so all rows are collected first and measured in the font
    // the list uses.
    AlignColumns(rows, " | ", 5, m_listFont);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        m_window->AddString(1, rows.GetAt(i));
    AddLine(1, ">> === Memory ====================");
    AddLine(1, "MemoryTracker is disabled");
    AddLine(1, ">> === Font ====================");
    GetRuntimeServices().DumpFontCache();
}
