#pragma once
// The bodies of the program's small periodic tasks, registered by the main
// window. Timer tasks run on the main thread; "WindowsTimeSync" runs on a
// thread of its own, sleeps until the wall clock is set, and touches no
// window. The arguments are ignored.

#include "platform/win32/window/WindowTypes.h"

#include <chrono>
#include <optional>

class CString;

// "SeekSync" runs this often while the seek bar's knob moves fast, and at
// least this seldom while it moves slowly or stands.
inline constexpr DWORD kSeekSyncInterval = 75;
inline constexpr DWORD kSeekSyncLongestInterval = 1000;

// "TimeSync" wakes just after the song's next whole second, when the time box
// shows something new: this much after it, and never sooner or later than these.
inline constexpr DWORD kTimeSyncMargin = 5;
inline constexpr DWORD kTimeSyncShortestInterval = 50;
inline constexpr DWORD kTimeSyncLongestInterval = 1000 + kTimeSyncMargin;
// Milliseconds from a position (seconds of the song) to the task's next run
// at a playing speed (1 = as recorded).
DWORD TimeSync_NextSecondIn(double position, double speed);

void CALLBACK VirtualTask_Idle(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_SeekSync(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_TimeSync(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_XVFDoFrame(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_XVFFFTFlush(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_URLRecorder(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_GlobalAutoSave(HWND, UINT, UINT_PTR, DWORD);
// What "GlobalAutoSave" writes: the playlist, the settings, the uptime and
// the statistic; also written when the display goes away under the program,
// which ends it, and then with the playing song's place when that changed.
// With a lock wait, the playlist is left as it is when its lock stays taken
// that long (by a main thread that may be stuck), and the rest still saved.
// False when the playlist was due and not saved; why says why.
bool GlobalAutoSave(bool ending, std::optional<std::chrono::milliseconds> playlistLockWait = std::nullopt,
                    CString* why = nullptr);
// Its first part: the playlist alone, written before it returns.
bool AutoSavePlaylist(bool ending, std::optional<std::chrono::milliseconds> playlistLockWait, CString* why = nullptr);
// The rest: the settings, the formatters, the uptime, the database and the statistic.
void SaveTheOtherFiles();
void CALLBACK VirtualTask_VisibilityCheck(HWND, UINT, UINT_PTR, DWORD);
// Samples the clock, then sleeps until the clock is set or the task's waker
// (WindowsTimeSync_Wake) ends the wait for a suspension or the stop.
void CALLBACK VirtualTask_WindowsTimeSync(HWND, UINT, UINT_PTR, DWORD);
void WindowsTimeSync_Wake();
void CALLBACK VirtualTask_UpdateCrashdata(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_ExportStatistic(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_UpdateUptime(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_TrayCheck(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_CaptionScroll(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_FForward(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK VirtualTask_FRewind(HWND, UINT, UINT_PTR, DWORD);
// "SongInfo" (its own thread): the open song information dialog's reading or writing.
void CALLBACK VirtualTask_SongInfo(HWND, UINT, UINT_PTR, DWORD);

// The hooks of "FForward" and "FRewind": a held seek button starts a seek
// (pausing when pause_while_seek asks), its release ends it.
void SeekButtons_OnResume();
void SeekButtons_OnSuspend();

// The display tasks that have nothing to show while nothing plays rest then
// ("SeekSync", "TimeSync", "CaptionScroll", and "VisibilityCheck", which
// looks after the first and the visual effect's frames), "URLRecorder" while
// nothing is recorded, and "VolumeSync" and "UpdateRadiodata", whose bodies
// are empty, always. Runs whenever the play button shows a new playback
// state or the recorder's state changes, and with the visibility check.
void RestIdleDisplayTasks();

// The counter of "XVF_FFTFlush" ticks; it restarts at 0 from 2^62 on.
unsigned long long& XVFFeedCounter();
