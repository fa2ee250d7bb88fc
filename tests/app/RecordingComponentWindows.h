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
    void Skin_SetButtonState(int32_t button, bool on) override
    {
        Record("button " + std::to_string(button) + (on ? " on" : " off"));
    }
    void Skin_UpdateButton(int32_t button) override { Record("update-button " + std::to_string(button)); }
    bool Playlist_IsQuickAccess() override { return quickAccess; }
    void Playlist_HideQuickAccess() override
    {
        Record("quick-access-hide");
        quickAccess = false;
    }
    void Playlist_HandleEscape() override { Record("playlist-escape"); }
    void Playlist_HandleSpace() override { Record("playlist-space"); }
    void Playlist_SetVerticalKeyHeld(bool held) override { Record(held ? "vertical-held" : "vertical-released"); }
    void Playlist_CancelHover() override { Record("playlist-cancel-hover"); }
    void Playlist_SetAutoFollow(bool follow) override { Record(follow ? "auto-follow on" : "auto-follow off"); }
    bool XVF_IsFullScreen() override { return fullScreen; }
    void XVF_LeaveFullScreen() override
    {
        Record("xvf-leave-full-screen");
        fullScreen = false;
    }
    void XVF_UpdateActiveState() override { Record("xvf-active-state"); }
    void XVF_UpdateDoFrameTask() override { Record("xvf-frame-task"); }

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

    // Forgets what was recorded so far.
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_calls.clear();
    }

    bool pluginsStart = true;
    bool quickAccess = false;
    bool fullScreen = false;

private:
    void Record(const std::string& name)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back({name, GetCurrentThreadId()});
    }

    std::mutex m_lock;
    std::vector<Call> m_calls;
};
