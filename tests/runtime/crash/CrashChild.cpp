// A program that crashes on purpose, run by the crash handler's tests in a
// process of its own: crash_child <scenario> [arguments].
#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashHandler.h"
#include "runtime/crash/report/CrashReport.h"
#include "runtime/crash/report/CrashReportTexts.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/crash/CrashServices.h"
#include "runtime/crash/dialogs/CrashDialogServices.h"
#include "tests/runtime/crash/CrashDialogScript.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kStepsVariable[] = "CRASH_CHILD_STEPS";

// A store through a wild pointer, as the instruction itself so that no
// sanitizer check comes first.
[[gnu::noinline]] void CrashingFunction(uintptr_t address)
{
    asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
}

[[gnu::noinline]] void WorkerBody()
{
    CrashContext_RegisterThread("Worker");
    CrashContext_Trace();
    CrashScopeRecord scope("writing through a wild pointer");
    CrashingFunction(16);
}

// Always true; the compiler must not see an endless recursion.
volatile bool g_deeper = true;

[[gnu::noinline]] int Recurse(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return g_deeper ? Recurse(depth + 1) + frame[0] : frame[0];
}

// Stands in for the dialog layer: prints what the dialogs would show.
class ScriptedDialogs : public CrashServices {
public:
    int ShowCrashDialog(CrashReport& report, bool) override
    {
        std::printf("crash dialog: %s\n", report.GetCrashText());
        std::printf("symbols: %s\n", report.HasSymbols() ? "yes" : "no");
        class Lines : public TextSink {
        public:
            void Write(const char* text) override { std::fputs(text, stdout); }
        } out;
        report.WriteReason(out, true);
        std::printf("instructions: %zu\n", report.GetDisassembler().GetInstructionCount());
        std::fflush(stdout);
        return kCrashDialogExitProgram;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string scenario = argv[1];
    if (argc == 3 && scenario == kCrashDialogArgument) {
        std::vector<std::string> steps;
        std::istringstream list(std::getenv(kStepsVariable) ? std::getenv(kStepsVariable) : "");
        for (std::string step; std::getline(list, step, ',');)
            steps.push_back(step);
        CrashDialogScript script(argc, argv, steps);
        return script.Show(argv[2]);
    }
    InstallCrashHandler();
    if (strcasecmp(argv[1], "-crash") == 0) {
        RunCrashTests(argc, argv);
        std::printf("returned\n");
        return 0;
    }
    if (scenario == "worker") {
        std::thread worker(WorkerBody);
        worker.join();
    } else if (scenario == "overflow") {
        std::thread worker([] {
            CrashContext_RegisterThread("Deep");
            Recurse(0);
        });
        worker.join();
    } else if (scenario == "main-no-scope") {
        CrashingFunction(16);
    } else if (scenario == "abort") {
        std::abort();
    } else if (scenario == "sent") {
        // kill -SEGV from another process, while the program only waits.
        if (fork() == 0) {
            kill(getppid(), SIGSEGV);
            _exit(0);
        }
        for (;;)
            pause();
    } else if (scenario == "terminate") {
        std::terminate();
    } else if (scenario == "dated") {
        // Notes made long before the crash: Tuesday, 10 January 2006, 15:58:17 UTC.
        CrashReportTexts::Update(1136908697);
        CrashingFunction(16);
    } else if (scenario == "dialog" && argc >= 3) {
        // crash_child dialog -crash|worker <step>...: the steps go to the
        // dialogs' process through the environment.
        std::string steps;
        for (int i = 3; i < argc; ++i)
            steps += std::string(steps.empty() ? "" : ",") + argv[i];
        setenv(kStepsVariable, steps.c_str(), 1);
        InstallCrashDialogs();
        if (strcasecmp(argv[2], "-crash") == 0) {
            RunCrashTests(argc, argv);
            std::printf("returned\n");
            return 0;
        }
        std::thread worker(WorkerBody);
        worker.join();
    } else if (scenario == "dialogs") {
        static ScriptedDialogs dialogs;
        SetCrashServices(&dialogs);
        CrashScopeRecord scope("testing the dialogs");
        CrashingFunction(16);
    }
    return 3;
}
