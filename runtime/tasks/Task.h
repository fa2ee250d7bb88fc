#pragma once
// A named callback that runs repeatedly at an interval, on a window timer of
// the main thread (kind 0) or on a thread of its own (kind 1), and that is
// suspended and resumed by name through the task manager.

#include "platform/mfc/Afx.h"
#include "runtime/tasks/TaskTimerHost.h"

#include <atomic>
#include <mutex>

#define TASK_STATE_SHUTDOWN 0
#define TASK_STATE_EXECUTION 1
#define TASK_STATE_SUSPEND 2

#define TASK_KIND_TIMER 0u
#define TASK_KIND_THREAD 1u

// An interval of all bits set runs the task once per Resume.
#define TASK_INTERVAL_ONCE 0xFFFFFFFFu

typedef void (*TaskHook)();

class CTask {
public:
    CTask();
    virtual ~CTask();

    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

    // Ignored once started. A thread task's thread runs at once and waits
    // while the task is suspended.
    void Start(const CString& name, TIMERPROC callback, DWORD interval, bool startSuspended, DWORD kind);
    void Stop();
    void Suspend();
    void Resume();
    void SetInterval(DWORD interval);
    // A resting timer task keeps its state, so Suspend and Resume work on as
    // before, but its timer stays off while it has nothing to show: an idle
    // program then does not wake for it. Thread tasks do not rest.
    void SetResting(bool resting);
    bool IsResting() const { return m_resting; }
    void SetPriority(int priority);
    void SetOnSuspend(TaskHook hook) { m_onSuspend = hook; }
    void SetOnResume(TaskHook hook) { m_onResume = hook; }
    // A thread task whose body waits for something of its own (a file
    // descriptor, say) gives the call that ends that wait: it runs after a
    // Suspend and before a Stop waits for the thread, so that neither waits
    // for the body's event.
    void SetWaker(TaskHook waker) { m_waker = waker; }

    bool IsExecuting() const { return m_state == TASK_STATE_EXECUTION; }
    // True while a thread task's callback runs, whatever its state says: a
    // Suspend takes effect at once, but the run in progress goes on to its end.
    bool IsBodyRunning() const { return m_bodyRunning; }
    LONG GetState() const { return m_state; }
    const CString& GetName() const { return m_name; }
    DWORD GetInterval() const { return m_interval; }
    DWORD GetKind() const { return m_kind; }
    TIMERPROC GetCallback() const { return m_callback; }
    CString GetStatusText() const;

private:
    static DWORD WINAPI TaskThreadProc(LPVOID parameter);
    bool HasTimerWindow() const;
    // Ends one run of a one-shot thread task: suspends it, unless a Resume
    // came in during the run, which then runs it once more.
    void SuspendAfterRun();

    std::atomic<LONG> m_state{TASK_STATE_SHUTDOWN};
    std::atomic<bool> m_bodyRunning{false};
    float m_totalExecutionTime = 0.0f;
    BOOL m_created = 0;
    CString m_name = "(Unknown)";
    TIMERPROC m_callback = nullptr;
    std::atomic<DWORD> m_interval{TASK_INTERVAL_ONCE};
    DWORD m_kind = static_cast<DWORD>(-1);
    UINT_PTR m_timerId = static_cast<UINT_PTR>(-1);
    DWORD m_threadId = static_cast<DWORD>(-1);
    HANDLE m_thread = nullptr;
    HANDLE m_event = nullptr;  // auto-reset; a suspended thread task waits on it
    TaskHook m_onSuspend = nullptr;
    TaskHook m_onResume = nullptr;
    TaskHook m_waker = nullptr;
    // Orders a thread task's own suspension against Resume from other threads.
    std::mutex m_control;
    bool m_resumePending = false;
    bool m_resting = false;
};
