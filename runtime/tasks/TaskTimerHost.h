#pragma once
// Carries the timers of timer tasks: a hidden child window of the main
// window per task, whose timer calls the task's callback on the main thread.
// The window layer's host is installed at start-up; tests install a host
// with a manual clock. Without a host, timer tasks cannot start.

#include "platform/win32/Types.h"
#include "platform/win32/window/WindowTypes.h"

class CTask;

class TaskTimerHost {
public:
    virtual ~TaskTimerHost() = default;

    // Creates the task's hidden window, titled with its name; non-zero on success.
    virtual BOOL CreateCarrier(CTask& task) = 0;
    // Whether the task's window still exists.
    virtual bool HasCarrier(const CTask& task) const = 0;
    // Arms (or re-arms) timer id 1 of the task's window; returns the timer id.
    virtual UINT_PTR SetTimer(CTask& task, UINT elapse, TIMERPROC proc) = 0;
    virtual void KillTimer(CTask& task) = 0;
    virtual void DestroyCarrier(CTask& task) = 0;
};

TaskTimerHost* GetTaskTimerHost();
void SetTaskTimerHost(TaskTimerHost* host);
