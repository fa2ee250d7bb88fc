#pragma once
// Timer tasks on hidden child windows of the main window: each task gets a
// window of the class "Quorix_Task_WndClass", titled with its name, whose
// timer 1 calls the task's callback from the main thread's message loop.

#include "runtime/tasks/TaskTimerHost.h"

#include <map>

class WindowTaskTimerHost : public TaskTimerHost {
public:
    explicit WindowTaskTimerHost(HWND mainWindow) : m_mainWindow(mainWindow) {}
    ~WindowTaskTimerHost() override;

    BOOL CreateCarrier(CTask& task) override;
    bool HasCarrier(const CTask& task) const override;
    UINT_PTR SetTimer(CTask& task, UINT elapse, TIMERPROC proc) override;
    void KillTimer(CTask& task) override;
    void DestroyCarrier(CTask& task) override;

    HWND GetCarrier(const CTask& task) const;

private:
    HWND m_mainWindow;
    std::map<const CTask*, HWND> m_carriers;
};
