#pragma once
// Version answers of this platform. The shell layer here offers everything
// of shell version 6.0, and the system is of no Windows family.

// Windows version codes, kept for the callers that compare them.
enum OSVersionCode {
    OS_WIN32S = 0,
    OS_NT_OTHER = 1,
    OS_9X_OTHER = 2,
    OS_WIN98 = 3,
    OS_WINME = 4,
    OS_NT4 = 5,
    OS_WIN2000 = 6,
    OS_WINXP = 7,
};

float GetShlwapiVersion();
// OS_NT_OTHER: a preemptive multi-user system that matches no Windows version.
OSVersionCode GetOSVersion();
