/*
 * Puts itself in place of the component windows through SetComponentWindows when constructed and
 * passes nullptr there when destroyed, so keep one instance alive at a time. Calls worth noting go
 * through Record, which turns the call and its arguments into one text; plain queries answer from
 * public fields and leave no entry. The two dialogs take their answers from queues the test fills
 * beforehand. Only the call list is guarded by the lock, so set fields, queues and hooks while no
 * other thread can call in.
 */
#pragma once
// The component windows as a recorder: the calls a test looks at are noted
// with the thread they came on; everything else answers as without windows.

#include "app/NullComponentWindows.h"
#include "platform/win32/kernel/Thread.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingComponentWindows : public NullComponentWindows {
public:
    RecordingComponentWindows() { SetComponentWindows(this); }
    ~RecordingComponentWindows() override { SetComponentWindows(nullptr); }

    // One noted call. The name carries the arguments too, so button 3 switched on is compared as
    // "button 3 on".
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
        // The hook runs after the entry is made and before pluginsStart is read, so it can still
        // change the answer. The lock is not held here, which lets the hook use Calls or Clear.
        if (onPluginsInit)
            onPluginsInit();
        return pluginsStart;
    }
    void Plugins_ExitSystem() override { Record("plugins-exit"); }
    void Skin_Progbar_UpdateValue(int32_t bar) override { Record("progbar " + std::to_string(bar)); }
    // Answers the same wait for whatever argument comes, and is not recorded.
    DWORD Skin_Progbar_NextStepIn(int32_t) override { return nextStep; }
    void Skin_SetButtonState(int32_t button, bool on) override
    {
        Record("button " + std::to_string(button) + (on ? " on" : " off"));
    }
    void Skin_UpdateButton(int32_t button) override { Record("update-button " + std::to_string(button)); }
    bool Playlist_IsQuickAccess() override { return quickAccess; }
    void Playlist_HideQuickAccess() override
    {
        Record("quick-access-hide");
        // The next Playlist_IsQuickAccess answers false, as it would after a real hide.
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
    void Skin_UpdateProgbarSyncTasks(const char* caller) override { Record(std::string("bar tasks ") + caller); }
    void Playlist_SetCurSel(int32_t row) override { Record("cursel " + std::to_string(row)); }
    void Playlist_Action2CurSel_Play() override { Record("play selection"); }
    void Playlist_Action2CurSel_PlayAsNext() override { Record("play next"); }
    void Playlist_Action2CurSel_Repeat() override { Record("repeat"); }
    void Playlist_Action2CurSel_SwitchFavorite() override { Record("favorite"); }
    void Playlist_Action2CurSel_ShowID3Tag() override { Record("tags"); }
    void Playlist_Action2CurSel_Remove(int32_t count, ULONGLONG accessId, bool deleteFiles) override
    {
        // Only an access id with all bits set is told apart; other ids are noted as "id" without
        // their value. Three rows, no id and files kept gives "remove 3 none keep".
        Record("remove " + std::to_string(count) + (accessId == ~0ull ? " none" : " id") +
               (deleteFiles ? " delete" : " keep"));
    }
    void Playlist_Action2CurSel_Export2Playlist() override { Record("export playlist"); }
    void Playlist_Action2CurSel_Export2Dir() override { Record("export folder"); }
    void Playlist_ScrollToPlayingSong() override { Record("scroll playing"); }
    void Playlist_ScrollToNextSong() override { Record("scroll next"); }
    void Playlist_SelectPrev(bool extend) override { Record(extend ? "extend up" : "up"); }
    void Playlist_SelectNext(bool extend) override { Record(extend ? "extend down" : "down"); }
    // The dialogs answer from their queues, then as cancelled.
    OptionsResult Dialog_RunOptions(int category) override
    {
        Record(category == kLastOptionsCategory ? "options" : "options " + std::to_string(category));
        // Runs before the queue is read, so the hook can push the very result this call returns.
        if (onOptions)
            onOptions();
        return Next(optionsResults);
    }
    SongJumpResult Dialog_RunSongJump() override
    {
        Record("jump");
        return Next(jumpResults);
    }

    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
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
    std::deque<OptionsResult> optionsResults;
    std::function<void()> onOptions;
    std::function<void()> onPluginsInit;  // the last manager's start
    std::deque<SongJumpResult> jumpResults;
    DWORD nextStep = INFINITE;  // when the seek bar moves on

private:
    // Hands out queued answers first in, first out, one per call. An empty queue gives a
    // value-initialized Result.
    template <typename Result>
    static Result Next(std::deque<Result>& results)
    {
        if (results.empty())
            return Result{};
        const Result result = results.front();
        results.pop_front();
        return result;
    }

    void Record(const std::string& name)
    {
        // The mutex is not recursive, so nothing called while it is held may come back into
        // Record, Calls or Clear.
        std::lock_guard guard(m_lock);
        m_calls.push_back({name, GetCurrentThreadId()});
    }

    std::mutex m_lock;
    std::vector<Call> m_calls;
};
