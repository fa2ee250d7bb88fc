/*
 * Stands in for the component windows while none are installed. Commands do nothing but pass their
 * name to Note, which logs each name once; queries give fixed answers that mean "no window", most
 * of them without a note. The skinned buttons and progress bars are the exception: those calls go
 * on to the skin manager when there is one, so they work without any component window. The only
 * state kept is the set of names already noted, and a lock guards it because some calls may come
 * from any thread.
 */
#include "app/NullComponentWindows.h"

#include "runtime/log/DumpContext.h"
#include "skin/manager/SkinMgr.h"

void NullComponentWindows::CreateWindows(CSkinMgr&, CWnd*)
{
    Note("CreateWindows");
}

void NullComponentWindows::DestroyWindows(CSkinMgr&)
{
    Note("DestroyWindows");
}

void NullComponentWindows::Playlist_CreateWindow(CSkinMgr&, CWnd*)
{
    Note("Playlist_CreateWindow");
}

void NullComponentWindows::Playlist_DestroyWindow(CSkinMgr&)
{
    Note("Playlist_DestroyWindow");
}

void NullComponentWindows::Playlist_StoreRows(CSkinMgr&)
{
    Note("Playlist_StoreRows");
}

// This request and the scroll bar and append ones below may come from any thread, which the lock
// in Note allows for.
void NullComponentWindows::Playlist_SetDirty()
{
    Note("Playlist_SetDirty");
}

void NullComponentWindows::Playlist_Redraw()
{
    Note("Playlist_Redraw");
}

void NullComponentWindows::Playlist_Refresh(bool)
{
    Note("Playlist_Refresh");
}

void NullComponentWindows::Playlist_UpdateScrollbarRange()
{
    Note("Playlist_UpdateScrollbarRange");
}

void NullComponentWindows::Playlist_UpdateScrollbarPos()
{
    Note("Playlist_UpdateScrollbarPos");
}

void NullComponentWindows::Playlist_FollowAppend()
{
    Note("Playlist_FollowAppend");
}

void NullComponentWindows::Playlist_FollowPlayingSong()
{
    Note("Playlist_FollowPlayingSong");
}

void NullComponentWindows::Playlist_SetCurSel(int32_t)
{
    Note("Playlist_SetCurSel");
}

int32_t NullComponentWindows::Playlist_GetTopIndex()
{
    // The first row, which is also where a list without a window would stand.
    return 0;
}

void NullComponentWindows::Playlist_SetTopIndex(int32_t)
{
    Note("Playlist_SetTopIndex");
}

void NullComponentWindows::Playlist_RemoveAt(int32_t, ULONGLONG)
{
    Note("Playlist_RemoveAt");
}

// The main window's buttons and bars are the skin manager's own.
void NullComponentWindows::Skin_UpdateButton(int32_t button)
{
    // Without a skin manager the call is dropped, with no note. The same holds for the other
    // widget calls that return nothing.
    if (GSkinMgr)
        GSkinMgr->UpdateButton(nullptr, button);
}

void NullComponentWindows::Skin_SetButtonState(int32_t button, bool on)
{
    if (GSkinMgr)
        GSkinMgr->SetButtonEnabled(nullptr, button, on);
}

void NullComponentWindows::Skin_Progbar_UpdateValue(int32_t bar)
{
    if (GSkinMgr)
        GSkinMgr->Progbar_UpdateValue(nullptr, bar);
}

DWORD NullComponentWindows::Skin_Progbar_NextStepIn(int32_t bar)
{
    // INFINITE tells the caller that the bar does not move by itself, so without a skin manager
    // there is no next step to wait for.
    return GSkinMgr ? GSkinMgr->Progbar_NextStepIn(nullptr, bar) : INFINITE;
}

// The bars' on-screen check is the skin manager's own.
void NullComponentWindows::Skin_UpdateProgbarSyncTasks(const char* caller)
{
    if (GSkinMgr)
        GSkinMgr->UpdateProgbarSyncTasks(caller);
}

bool NullComponentWindows::XVF_Exists()
{
    // The state queries from here to the mode answer without a note: an absent window is an
    // ordinary answer to them.
    return false;
}

bool NullComponentWindows::XVF_IsVisible()
{
    return false;
}

bool NullComponentWindows::XVF_IsFrameTaskRunning()
{
    return false;
}

bool NullComponentWindows::XVF_IsEffectEnabled()
{
    return false;
}

int32_t NullComponentWindows::XVF_GetMode()
{
    // 0 is also the spectrum analyzer's number, so the mode alone does not tell that the window is
    // absent; XVF_Exists does.
    return 0;
}

void NullComponentWindows::XVF_Invalidate()
{
    Note("XVF_Invalidate");
}

void NullComponentWindows::XVF_UpdateDoFrameTask()
{
    Note("XVF_UpdateDoFrameTask");
}

void NullComponentWindows::XVF_UpdateActiveState()
{
    Note("XVF_UpdateActiveState");
}

void NullComponentWindows::XVF_ClearVUMeterHistory()
{
    Note("XVF_ClearVUMeterHistory");
}

void NullComponentWindows::XVF_SampleLevels()
{
    Note("XVF_SampleLevels");
}

void NullComponentWindows::XVF_AddColumn()
{
    Note("XVF_AddColumn");
}

bool NullComponentWindows::Plugins_InitSystem()
{
    Note("Plugins_InitSystem");
    // Reports success although nothing was started, so a caller that tests the result does not
    // take the absent plug-ins for a failure.
    return true;
}

void NullComponentWindows::Plugins_ExitSystem()
{
    Note("Plugins_ExitSystem");
}

void NullComponentWindows::XVF_Create(CSkinMgr&, CWnd*)
{
    Note("XVF_Create");
}

void NullComponentWindows::XVF_Destroy(CSkinMgr&)
{
    Note("XVF_Destroy");
}

CSkinWnd* NullComponentWindows::Playlist_CreateFrame(CSkinMgr&, int, int)
{
    // Null is the interface's own answer for "no window", so callers have to expect it; the same
    // goes for the effects' frame below.
    return nullptr;
}

CSkinWnd* NullComponentWindows::XVF_CreateFrame(CSkinMgr&, int, int)
{
    return nullptr;
}

// With no frame, no place and no looks to renew, the three steps of a skin change have nothing to
// do, and they leave no note either.
void NullComponentWindows::XVF_TearDownFrame(CSkinMgr&) {}

void NullComponentWindows::XVF_Place(CSkinMgr&, CWnd*) {}

void NullComponentWindows::XVF_ApplySkin(CSkinMgr&) {}

void NullComponentWindows::XVF_HandleModeWheel(UINT, int, int, int)
{
    Note("XVF_HandleModeWheel");
}

bool NullComponentWindows::XVF_IsLevelMeterShown()
{
    return false;
}

int32_t NullComponentWindows::Plugins_GetCount()
{
    return 0;
}

int32_t NullComponentWindows::Plugins_GetCurrent()
{
    // -1 means no current plug-in and agrees with the count of 0; a 0 here would name a first
    // plug-in that does not exist.
    return -1;
}

bool NullComponentWindows::Plugins_GetInfo(int32_t, CString&, CString&, DWORD&)
{
    // The name, author and version are left as the caller passed them, so they may be read only
    // after a true result.
    return false;
}

void NullComponentWindows::Plugins_SongChanged(const CString&)
{
    Note("Plugins_SongChanged");
}

void NullComponentWindows::Toolpool_UpdateRecorderState()
{
    Note("Toolpool_UpdateRecorderState");
}

float NullComponentWindows::Toolpool_GetEqualizerBand(int32_t)
{
    // The middle of the slider's range of 0 to 100.
    return 50.0f;
}

bool NullComponentWindows::Toolpool_IsVisible()
{
    return false;
}

void NullComponentWindows::Toolpool_Create(CSkinMgr&, CWnd*)
{
    Note("Toolpool_Create");
}

void NullComponentWindows::Toolpool_Destroy(CSkinMgr&)
{
    Note("Toolpool_Destroy");
}

CWnd* NullComponentWindows::Toolpool_GetWindow()
{
    return nullptr;
}

bool NullComponentWindows::Splash_InitSystem()
{
    Note("Splash_InitSystem");
    // Success, as for the plug-ins: the display is absent, not failed.
    return true;
}

void NullComponentWindows::Splash_ExitSystem()
{
    Note("Splash_ExitSystem");
}

void NullComponentWindows::Splash_ShowSong(DWORD, const CString&)
{
    Note("Splash_ShowSong");
}

void NullComponentWindows::Splash_UpdateSong(DWORD, const CString&)
{
    Note("Splash_UpdateSong");
}

void NullComponentWindows::Splash_RequestZOrderUpdate()
{
    Note("Splash_RequestZOrderUpdate");
}

bool NullComponentWindows::Playlist_IsQuickAccess()
{
    Note("Playlist_IsQuickAccess");
    // Unlike the effects' state queries above, this one is noted as well, and so is the
    // full-screen query below.
    return false;
}

void NullComponentWindows::Playlist_ShowQuickAccess()
{
    Note("Playlist_ShowQuickAccess");
}

void NullComponentWindows::Playlist_HideQuickAccess()
{
    Note("Playlist_HideQuickAccess");
}

void NullComponentWindows::Playlist_HandleEscape()
{
    Note("Playlist_HandleEscape");
}

// The commands on the selection end here: with no window there is no selection, so neither the
// input lock nor the playlist's access is checked.
void NullComponentWindows::Playlist_Action2CurSel_Play()
{
    Note("Playlist_Action2CurSel_Play");
}

void NullComponentWindows::Playlist_Action2CurSel_PlayAsNext()
{
    Note("Playlist_Action2CurSel_PlayAsNext");
}

void NullComponentWindows::Playlist_Action2CurSel_Repeat()
{
    Note("Playlist_Action2CurSel_Repeat");
}

void NullComponentWindows::Playlist_Action2CurSel_SwitchFavorite()
{
    Note("Playlist_Action2CurSel_SwitchFavorite");
}

void NullComponentWindows::Playlist_Action2CurSel_ShowID3Tag()
{
    Note("Playlist_Action2CurSel_ShowID3Tag");
}

// Asks no question and removes nothing, whatever the count; no file is deleted even when the
// caller asks for it.
void NullComponentWindows::Playlist_Action2CurSel_Remove(int32_t, ULONGLONG, bool)
{
    Note("Playlist_Action2CurSel_Remove");
}

void NullComponentWindows::Playlist_Action2CurSel_Export2Playlist()
{
    Note("Playlist_Action2CurSel_Export2Playlist");
}

void NullComponentWindows::Playlist_Action2CurSel_Export2Dir()
{
    Note("Playlist_Action2CurSel_Export2Dir");
}

void NullComponentWindows::Playlist_ScrollToPlayingSong()
{
    Note("Playlist_ScrollToPlayingSong");
}

void NullComponentWindows::Playlist_ScrollToNextSong()
{
    Note("Playlist_ScrollToNextSong");
}

void NullComponentWindows::Playlist_SelectPrev(bool)
{
    Note("Playlist_SelectPrev");
}

void NullComponentWindows::Playlist_SelectNext(bool)
{
    Note("Playlist_SelectNext");
}

ComponentWindows::OptionsResult NullComponentWindows::Dialog_RunOptions(int)
{
    Note("Dialog_RunOptions");
    // The defaults say that the user chose no skin (-2), that the dialog need not open again and
    // that no category was shown (-1), so a caller that loops while reopen is set stops after one
    // pass.
    return {};
}

ComponentWindows::SongJumpResult NullComponentWindows::Dialog_RunSongJump()
{
    Note("Dialog_RunSongJump");
    // A result of 0 means that no song was chosen. The action is 0 too, which would otherwise mean
    // play, so the result has to be tested first.
    return {};
}

void NullComponentWindows::Playlist_HandleSpace()
{
    Note("Playlist_HandleSpace");
}

void NullComponentWindows::Playlist_SetVerticalKeyHeld(bool)
{
    Note("Playlist_SetVerticalKeyHeld");
}

void NullComponentWindows::Playlist_CancelHover()
{
    Note("Playlist_CancelHover");
}

void NullComponentWindows::Playlist_SetAutoFollow(bool)
{
    Note("Playlist_SetAutoFollow");
}

bool NullComponentWindows::XVF_IsFullScreen()
{
    Note("XVF_IsFullScreen");
    // False, so an Escape key that asks here first finds no full screen to leave.
    return false;
}

void NullComponentWindows::XVF_LeaveFullScreen()
{
    Note("XVF_LeaveFullScreen");
}

// Call names are the keys, so arguments make no difference: Playlist_SelectPrev(true) after
// Playlist_SelectPrev(false) adds no second line.
void NullComponentWindows::Note(const char* call)
{
    {
        std::lock_guard guard(m_lock);
        // The insert both tests and records under one lock, so of two threads making the same
        // first call just one goes on to log it.
        if (!m_noted.insert(call).second)
            return;
    }
    // Written after the lock is released, so other threads' notes do not wait for the log.
    DumpContext::Log(GDumpContext, "ComponentWindows: %s (not available)", call);
}
