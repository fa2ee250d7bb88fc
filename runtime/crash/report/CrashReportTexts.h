#pragma once
// The two crash-time texts: the time of the crash and the report's file name.
// Turning a time into local time takes the C library's locks and may read
// files, which a crashing process must not wait for, so `Update` notes
// beforehand all that the handler needs: the names of the days and months in
// the program's language, and the local clock's offset from UTC with the next
// time it changes. The handler then writes the texts for the second it runs
// in from the clock alone, and nothing has to keep them current meanwhile.

#include <cstddef>
#include <ctime>

namespace CrashReportTexts {

constexpr size_t kSize = 256;

// Notes the names and the local offset at `now`, with its next change if
// that comes within two days. Before the first call the texts are
// "[unknown]" and "crashdump_unknown_unknown.txt".
void Update(time_t now);

// Seconds from `now` until the notes must be made again (the noted change of
// the offset, or a day): the interval of the task that updates them.
time_t NextUpdateIn(time_t now);

// "%A, %d. %B %Y - %H:%M:%S" and "crashdump_%Y%m%d_%H%M%S.txt" of the local
// time at `now`, from the notes alone: safe in a signal handler.
void Format(time_t now, char (&time)[kSize], char (&fileName)[kSize]);

// The texts of the current second.
void Copy(char (&time)[kSize], char (&fileName)[kSize]);

}  // namespace CrashReportTexts
