/*
 * Owns the tasks in a vector, in the order they were added, and passes each by-name request on to
 * the task that a linear search finds. A request for an unknown name does nothing, except that
 * resuming one is logged. Tasks are stopped and freed from the front, on request or when the
 * manager is destroyed.
 */
#include "runtime/tasks/TaskMgr.h"

#include "runtime/log/LogFiles.h"

TaskMgr* GTaskMgr = nullptr;

TaskMgr::~TaskMgr()
{
    RemoveAllTasks();
}

void TaskMgr::AddTask(const CString& name, TIMERPROC callback, DWORD interval, bool startSuspended, DWORD kind)
{
    auto task = std::make_unique<CTask>();
    // The task starts before it joins the list, so a FindTask made while Start runs would not see
    // it yet.
    task->Start(name, callback, interval, startSuspended, kind);
    m_tasks.push_back(std::move(task));
}

void TaskMgr::RemoveAllTasks()
{
    while (!m_tasks.empty()) {
        // Stop comes first because erasing the unique_ptr deletes the task. The list is read
        // afresh on each pass, so no iterator is held across Stop.
        m_tasks.front()->Stop();
        m_tasks.erase(m_tasks.begin());
    }
}

CTask* TaskMgr::FindTask(const CString& name) const
{
    // The pointer handed out is borrowed; it dangles once RemoveAllTasks has freed the task.
    for (const auto& task : m_tasks)
        if (task->GetName() == name)
            return task.get();
    return nullptr;
}

void TaskMgr::SetTaskInterval(const CString& name, DWORD interval)
{
    if (CTask* task = FindTask(name))
        task->SetInterval(interval);
}

void TaskMgr::SetTaskPriority(const CString& name, int priority)
{
    if (CTask* task = FindTask(name))
        task->SetPriority(priority);
}

void TaskMgr::SetTaskOnSuspend(const CString& name, TaskHook hook)
{
    if (CTask* task = FindTask(name))
        task->SetOnSuspend(hook);
}

void TaskMgr::SetTaskOnResume(const CString& name, TaskHook hook)
{
    if (CTask* task = FindTask(name))
        task->SetOnResume(hook);
}

void TaskMgr::SetTaskWaker(const CString& name, TaskHook waker)
{
    if (CTask* task = FindTask(name))
        task->SetWaker(waker);
}

void TaskMgr::SuspendTask(const CString& name)
{
    if (CTask* task = FindTask(name))
        task->Suspend();
}

void TaskMgr::SetTaskResting(const CString& name, bool resting)
{
    if (CTask* task = FindTask(name))
        task->SetResting(resting);
}

void TaskMgr::ResumeTask(const CString& name)
{
    if (CTask* task = FindTask(name))
        task->Resume();
    else
        WriteErrorLog("TaskMgr: Trying to resume unknown Task: %s", name.GetString());
}

bool TaskMgr::HasTask(const CString& name) const
{
    return FindTask(name) != nullptr;
}

bool TaskMgr::IsTaskExecuting(const CString& name) const
{
    const CTask* task = FindTask(name);
    return task && task->IsExecuting();
}

CTask* TaskMgr::GetTaskAt(int index) const
{
    if (index < 0 || index >= GetTaskCount())
        return nullptr;
    return m_tasks[static_cast<size_t>(index)].get();
}
