#include "runtime/crash/report/CrashReportTexts.h"

#include <atomic>
#include <cstring>

namespace CrashReportTexts {

namespace {

// Two buffers each, so that the handler never copies a half-written text.
struct Texts {
    char time[kSize];
    char fileName[kSize];
};
Texts g_texts[2] = {{"[unknown]", "crashdump_unknown_unknown.txt"}, {}};
std::atomic<int> g_current{0};

}  // namespace

void Update(time_t now)
{
    tm local {};
    localtime_r(&now, &local);
    Texts& next = g_texts[1 - g_current.load()];
    if (!strftime(next.time, kSize, "%A, %d. %B %Y - %H:%M:%S", &local))
        std::strcpy(next.time, "[unknown]");
    if (!strftime(next.fileName, kSize, "crashdump_%Y%m%d_%H%M%S.txt", &local))
        std::strcpy(next.fileName, "crashdump_unknown_unknown.txt");
    g_current.store(1 - g_current.load());
}

void Copy(char (&time)[kSize], char (&fileName)[kSize])
{
    const Texts& current = g_texts[g_current.load()];
    std::memcpy(time, current.time, kSize);
    std::memcpy(fileName, current.fileName, kSize);
}

}  // namespace CrashReportTexts
