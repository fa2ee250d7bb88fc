#pragma once
// The About box's mark-up text: the version, the developer, the home page,
// the thanks, the libraries the program is built on and the uptime
// statistic. The block sizes are fixed so that the three running uptime
// figures always sit on the same lines, which the "UpdateUptime" task
// rewrites every second while the box is open.

#include "platform/mfc/Afx.h"

#include <ctime>

inline constexpr int kAboutLineCurrent = 38;
inline constexpr int kAboutLineLongest = 39;
inline constexpr int kAboutLineTotal = 40;

inline constexpr DWORD kBuildNumber = 17528;
inline constexpr const char* kBuildDate = "Tuesday, 10. January 2006 - 15:58:17";

struct AboutUptime {
    time_t firstLaunch;
    LONG current;
    LONG longest;
    LONG total;
};

CString AboutBoxText(const AboutUptime& uptime);
// The line of one running figure: key is "Current", "Longest" or "Total".
CString AboutUptimeLine(const char* key, LONG seconds);
