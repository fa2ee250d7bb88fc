/*
 * Chooses who tells the user about a crash: the installed dialog layer, held in one atomic
 * pointer, or a static fallback that prints the crash text and the report's path to standard
 * error.
 */
#include "runtime/crash/CrashServices.h"

#include "runtime/crash/CrashBuild.h"
#include "runtime/crash/report/CrashReport.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Straight to the descriptor: the standard streams' locks may be held by
// the thread that crashed.
void Say(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, text, left);
        // write may take only part of the text, so the loop goes on from where it stopped; on an
        // error or a zero result the rest is dropped.
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Without the dialog layer: say where the report went.
class PlainCrashServices : public CrashServices {
public:
    int ShowCrashDialog(CrashReport& report, bool) override
    {
        Say(kProductNameVersion);
        Say(" Program Failure\n\n");
        Say(report.GetCrashText());
        Say("\n\n");
        if (!report.HasSymbols()) {
            Say(kCrashMissingSymbolsWarning);
            Say("\n");
        }
        if (const char* path = report.GetSavedPath()) {
            char text[4200];
            std::snprintf(text, sizeof text, kCrashSaveSucceeded, path);
            Say(text);
        } else {
            Say(kCrashSaveFailed);
            Say("\n");
        }
        // Differs from kCrashDialogExitProgram, so CrashHandler does not exit here: it resumes the
        // other threads, and a guarded crash returns to RunGuarded.
        return 0;
    }
};

PlainCrashServices g_plain;
std::atomic<CrashServices*> g_services{nullptr};

}  // namespace

CrashServices& GetCrashServices()
{
    CrashServices* services = g_services.load();
    return services ? *services : g_plain;
}

CrashServices& GetPlainCrashServices()
{
    return g_plain;
}

void SetCrashServices(CrashServices* services)
{
    g_services.store(services);
}
