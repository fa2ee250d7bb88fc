/*
 * Runs a callback repeatedly, either on a timer supplied by the timer host or in a loop on its own
 * thread, with one state value steering both. Start fixes the kind; Suspend, Resume and Stop then
 * switch the timer, or change the state and the event the loop waits on. For thread tasks
 * m_control keeps state and event in step, while the hooks and the waker are called outside that
 * lock.
 */
#include "runtime/tasks/Task.h"

#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/crash/CrashContext.h"

#include <pthread.h>

CTask::CTask() : m_event(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

CTask::~CTask()
{
    // The thread must have ended before its event is closed, since the loop waits on that handle
    // and reads this object.
    Stop();
    if (m_event)
        CloseHandle(m_event);
    if (m_kind == TASK_KIND_TIMER && m_created)
        if (TaskTimerHost* host = GetTaskTimerHost())
            host->DestroyCarrier(*this);
}

bool CTask::HasTimerWindow() const
{
    // The host can be absent, so it is checked here; callers that got true use GetTaskTimerHost()
    // without a further test.
    const TaskTimerHost* host = GetTaskTimerHost();
    return m_kind == TASK_KIND_TIMER && m_created && host && host->HasCarrier(*this);
}

void CTask::Start(const CString& name, TIMERPROC callback, DWORD interval, bool startSuspended, DWORD kind)
{
    // Stop does not clear m_created, so a stopped task cannot be started again.
    if (m_created)
        return;
    m_name = name;
    m_callback = callback;
    m_interval = interval;
    m_kind = kind;
    // Set before the thread exists: its loop reads the state first and would end at once on the
    // initial TASK_STATE_SHUTDOWN.
    m_state = startSuspended ? TASK_STATE_SUSPEND : TASK_STATE_EXECUTION;
    if (kind == TASK_KIND_TIMER) {
        TaskTimerHost* host = GetTaskTimerHost();
        m_created = host ? host->CreateCarrier(*this) : 0;
        if (m_created && !startSuspended)
            m_timerId = host->SetTimer(*this, interval, callback);
    } else if (kind == TASK_KIND_THREAD) {
        m_created = 1;
        m_thread = CreateThread(nullptr, 0, TaskThreadProc, this, 0, &m_threadId);
    }
}

void CTask::Stop()
{
    if (m_kind == TASK_KIND_THREAD && m_thread) {
        {
            std::lock_guard guard(m_control);
            // The state changes before the event is set, so a woken loop finds the shutdown and
            // leaves without another run.
            m_state = TASK_STATE_SHUTDOWN;
            SetEvent(m_event);
        }
        if (m_waker)
            m_waker();
        // Waits for the run in progress and for a Sleep between runs. A task's own callback must
        // therefore not call Stop, as the thread would wait for itself.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    } else if (HasTimerWindow()) {
        m_state = TASK_STATE_SHUTDOWN;
        GetTaskTimerHost()->KillTimer(*this);
    }
}

void CTask::Suspend()
{
    if (m_state == TASK_STATE_SUSPEND)
        return;
    if (HasTimerWindow()) {
        if (m_onSuspend)
            m_onSuspend();
        GetTaskTimerHost()->KillTimer(*this);
        m_state = TASK_STATE_SUSPEND;
    } else if (m_kind == TASK_KIND_THREAD && m_thread) {
        if (m_onSuspend)
            m_onSuspend();
        {
            std::lock_guard guard(m_control);
            m_resumePending = false;
            // Clears a signal left by a Resume that the loop never had to wait for; otherwise the
            // next wait would return at once and run a suspended task.
            ResetEvent(m_event);
            m_state = TASK_STATE_SUSPEND;
        }
        if (m_waker)
            m_waker();
    }
}

void CTask::Resume()
{
    if (HasTimerWindow()) {
        if (m_state == TASK_STATE_EXECUTION)
            return;
        if (m_onResume)
            m_onResume();
        // A resting task becomes executing without a timer; SetResting(false) starts it later.
        if (!m_resting)
            m_timerId = GetTaskTimerHost()->SetTimer(*this, m_interval, m_callback);
        m_state = TASK_STATE_EXECUTION;
    } else if (m_kind == TASK_KIND_THREAD && m_thread) {
        {
            std::lock_guard guard(m_control);
            if (m_state == TASK_STATE_EXECUTION) {
                // A one-shot task busy with its run would drop this request.
                if (m_interval == TASK_INTERVAL_ONCE)
                    m_resumePending = true;
                return;
            }
        }
        if (m_onResume)
            m_onResume();
        std::lock_guard guard(m_control);
        // The lock was released for the hook, so a Stop may have come in between. Overwriting its
        // state would keep the loop running and Stop waiting.
        if (m_state == TASK_STATE_SHUTDOWN)
            return;
        m_state = TASK_STATE_EXECUTION;
        SetEvent(m_event);
    }
}

void CTask::SuspendAfterRun()
{
    {
        std::lock_guard guard(m_control);
        // A Suspend or Stop during the run has already set the state, and Suspend has already
        // called the hook.
        if (m_state != TASK_STATE_EXECUTION)
            return;
        // The request is a flag and not a count: three Resumes during one run lead to one more
        // run.
        if (m_resumePending) {
            m_resumePending = false;
            return;
        }
        ResetEvent(m_event);
        m_state = TASK_STATE_SUSPEND;
    }
    if (m_onSuspend)
        m_onSuspend();
}

void CTask::SetInterval(DWORD interval)
{
    if (interval == m_interval || !m_callback || !m_created)
        return;
    // A thread task reads this after each run, so a Sleep already begun keeps the old length.
    m_interval = interval;
    if (HasTimerWindow() && !m_resting) {
        TaskTimerHost* host = GetTaskTimerHost();
        host->KillTimer(*this);
        m_timerId = host->SetTimer(*this, interval, m_callback);
    }
}

void CTask::SetResting(bool resting)
{
    if (m_kind != TASK_KIND_TIMER || resting == m_resting)
        return;
    m_resting = resting;
    if (!HasTimerWindow() || m_state != TASK_STATE_EXECUTION)
        return;
    TaskTimerHost* host = GetTaskTimerHost();
    if (resting)
        host->KillTimer(*this);
    else
        m_timerId = host->SetTimer(*this, m_interval, m_callback);
}

void CTask::SetPriority(int priority)
{
    if (m_thread)
        SetThreadPriority(m_thread, priority);
}

CString CTask::GetStatusText() const
{
    CString kind = "Timer";
    if (m_kind == TASK_KIND_THREAD)
        kind.Format("Thread 0x%08X", m_threadId);
    CString text;
    // Yields five columns split by " | ", which the console's task table aligns. A one-shot task
    // shows "Loop: -1ms", its interval read as signed.
    text.Format("%s | %s | Loop: %dms | TET: %.3fsec | ", m_name, kind, static_cast<int>(m_interval.load()),
                static_cast<double>(m_totalExecutionTime));
    switch (m_state) {
    case TASK_STATE_SHUTDOWN:
        text += "Shutdown";
        break;
    case TASK_STATE_EXECUTION:
        text += "Execution";
        break;
    case TASK_STATE_SUSPEND:
        text += "Suspend";
        break;
    default:
        text += "Unknown";
        break;
    }
    return text;
}

DWORD WINAPI CTask::TaskThreadProc(LPVOID parameter)
{
    auto* task = static_cast<CTask*>(parameter);
    CrashContext_RegisterThread(task->m_name.GetString());
    // Named for the system's tools too (per-thread figures, debuggers); they keep 15 bytes.
    pthread_setname_np(pthread_self(), task->m_name.Left(15).GetString());
    while (task->m_state != TASK_STATE_SHUTDOWN) {
        if (task->m_state == TASK_STATE_SUSPEND) {
            WaitForSingleObject(task->m_event, INFINITE);
            if (task->m_state == TASK_STATE_SHUTDOWN)
                break;
        }
        task->m_bodyRunning = true;
        task->m_callback(nullptr, 0, 0, 0);
        task->m_bodyRunning = false;
        const DWORD interval = task->m_interval;
        // Tested before the signed comparison, where all bits set would read as -1. An interval of
        // 40 sleeps 40 ms; 0 starts the next run at once.
        if (interval == TASK_INTERVAL_ONCE)
            task->SuspendAfterRun();
        else if (static_cast<LONG>(interval) > 0)
            Sleep(interval);
    }
    CrashContext_UnregisterThread();
    return 0;
}
