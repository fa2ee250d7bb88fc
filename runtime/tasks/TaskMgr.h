#pragma once
// The list of named tasks. By-name operations compare names exactly, byte by
// byte, and act on the first task added under that name. Used from the main
// thread.

#include "runtime/tasks/Task.h"

#include <memory>
#include <vector>

class TaskMgr {
public:
    TaskMgr() = default;
    virtual ~TaskMgr();

    TaskMgr(const TaskMgr&) = delete;
    TaskMgr& operator=(const TaskMgr&) = delete;

    // Duplicate names are not refused.
    void AddTask(const CString& name, TIMERPROC callback, DWORD interval, bool startSuspended, DWORD kind);
    void RemoveAllTasks();

    void SetTaskInterval(const CString& name, DWORD interval);
    void SetTaskPriority(const CString& name, int priority);
    void SetTaskOnSuspend(const CString& name, TaskHook hook);
    void SetTaskOnResume(const CString& name, TaskHook hook);
    void SetTaskWaker(const CString& name, TaskHook waker);
    void SuspendTask(const CString& name);
    void SetTaskResting(const CString& name, bool resting);
    // An unknown name is written to the error log.
    void ResumeTask(const CString& name);

    bool HasTask(const CString& name) const;
    CTask* FindTask(const CString& name) const;
    bool IsTaskExecuting(const CString& name) const;
    CTask* GetTaskAt(int index) const;
    int GetTaskCount() const { return static_cast<int>(m_tasks.size()); }

private:
    std::vector<std::unique_ptr<CTask>> m_tasks;
};

// The program's task manager, set by the start-up.
extern TaskMgr* GTaskMgr;
