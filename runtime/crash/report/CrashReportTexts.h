#pragma once
// The two crash-time texts: the time of the last update and the report's
// file name, kept current every second by the "UpdateCrashdata" task so
// that the crash handler can copy them without asking the clock.

#include <ctime>

namespace CrashReportTexts {

constexpr size_t kSize = 256;

// "%A, %d. %B %Y - %H:%M:%S" and "crashdump_%Y%m%d_%H%M%S.txt" of the
// local time.
void Update(time_t now);

// Copies of both texts; "[unknown]" and "crashdump_unknown_unknown.txt"
// until the first update.
void Copy(char (&time)[kSize], char (&fileName)[kSize]);

}  // namespace CrashReportTexts
