#pragma once
// Clocks, the system and local time, FILETIME/SYSTEMTIME conversions and
// the process's CPU times.

#include "platform/win32/Types.h"

#include <ctime>

// Milliseconds since the system started; wraps after 49.7 days as on Win32.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// A monotonic counter in nanoseconds: the frequency is 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// Fails (ERROR_INVALID_PARAMETER) on out-of-range fields or times.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Local time is the time zone's offset at that instant, daylight saving included.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// The calling process only (GetCurrentProcess()); 100 ns units.
BOOL GetProcessTimes(HANDLE process, LPFILETIME creationTime, LPFILETIME exitTime, LPFILETIME kernelTime,
                     LPFILETIME userTime);

// For the file functions: POSIX times to and from FILETIME.
FILETIME FileTimeFromTimespec(const timespec& time);
timespec TimespecFromFileTime(const FILETIME& time);
