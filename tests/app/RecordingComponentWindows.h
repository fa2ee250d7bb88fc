#pragma once
// The component windows as a recorder: the calls a test looks at are noted
// with the thread they came on; everything else answers as without windows.

#include "app/NullComponentWindows.h"
#include "platform/win32/kernel/Thread.h"

#include <mutex>
#include <string>
#include <vector>

class RecordingComponentWindows : public NullComponentWindows {
public:
    RecordingComponentWindows() { SetComponentWindows(this); }
    ~RecordingComponentWindows() override { SetComponentWindows(nullptr); }

    struct Call {
        std::string name;
        DWORD thread;
    };

    bool Splash_InitSystem() override
    {
        Record("splash-init");
        return true;
    }
    void Splash_ExitSystem() override { Record("splash-exit"); }
    bool Plugins_InitSystem() override
    {
        Record("plugins-init");
        return pluginsStart;
    }
    void Plugins_ExitSystem() override { Record("plugins-exit"); }
    void Skin_Progbar_UpdateValue(int32_t bar) override { Record("progbar " + std::to_string(bar)); }

    std::vector<Call> Calls()
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const Call& call : Calls())
            names.push_back(call.name);
        return names;
    }

    bool pluginsStart = true;

private:
    void Record(const std::string& name)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back({name, GetCurrentThreadId()});
    }

    std::mutex m_lock;
    std::vector<Call> m_calls;
};
