#include "runtime/crash/CrashHandler.h"

#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashPaths.h"
#include "runtime/crash/report/CrashReport.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/crash/CrashServices.h"
#include "runtime/crash/CrashThreadList.h"
#include "runtime/crash/ForeignCode.h"
#include "runtime/SignalEnd.h"

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <exception>
#include <strings.h>
#include <unistd.h>

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

thread_local sigjmp_buf* t_guard = nullptr;
std::atomic<pid_t> g_handlingThread{0};

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const pid_t self = gettid();
    pid_t expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, self)) {
        // A fault inside the handler goes to the system; a crash of another
        // thread waits, held like the others, until the process ends.
        if (expected == self)
            EndBySignal(signal);
        for (;;)
            pause();
    }
    const CrashException exception =
        CrashException::FromSignal(signal, info, static_cast<const ucontext_t*>(context));
    CrashHandler(&exception);
    g_handlingThread.store(0);
    if (t_guard)
        siglongjmp(*t_guard, 1);
    EndBySignal(signal);
}

void DivideByZero(void*)
{
    // Written as the instruction itself: the compiler's own checks must not
    // see the division coming.
    int divisor = 0;
    asm volatile("movl $5, %%eax\n\tcltd\n\tidivl %0" : : "r"(divisor) : "eax", "edx", "cc");
}

}  // namespace

void InstallCrashHandler(const char* file, int line)
{
    CrashPaths::Capture();
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // While the handler runs, a second fault of any kind is not caught
    // again: the system ends the process.
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(TerminateHandler);
    CrashThreadList::InstallSuspendHandler();
    CrashContext_SetThreadHook(CrashThreadList::Hook);
    CrashContext_RegisterThread("MainThread");
    CrashContext_Trace(file, line);
}

int CrashHandler(const CrashException* exception)
{
    CrashThreadList::SuspendOthers();
    // A signal another process sent is no fault of the code the thread ran:
    // nothing it was doing is left behind as the culprit.
    if (exception->code != kExceptionSignalSent) {
        for (const CrashScopeRecord* record = CrashContext_Get().scopeHead; record; record = record->GetNext())
            record->AtCrash();
        // Where the fault is names the library to blame, whatever thread ran it.
        ForeignCode::LeaveNote(*exception);
    }
    CrashReport report(*exception);
    report.Prepare();
    // Written before any dialog runs: the dialogs run the program's own loop,
    // which may fault again before the user could ask for the report.
    report.SaveAtCrash();
    // The dialogs need nothing of this process, whose heap or locks the crash
    // may have left unusable: they show in a process of their own, from the
    // report. Only a guarded crash goes on here, and waits for the answer.
    const int result = GetCrashServices().ShowCrashDialog(report, t_guard != nullptr);
    // Ending the program after a crash is a failure, whatever the user chose.
    if (result == kCrashDialogExitProgram)
        _exit(kCrashExitBase + exception->signal);
    CrashThreadList::ResumeOthers();
    return 1;
}

bool RunGuarded(void (*body)(void* data), void* data)
{
    sigjmp_buf jump;
    sigjmp_buf* const outer = t_guard;
    if (sigsetjmp(jump, 1) == 0) {
        t_guard = &jump;
        body(data);
        t_guard = outer;
        return true;
    }
    t_guard = outer;
    return false;
}

void TestCrash()
{
    RunGuarded(DivideByZero, nullptr);
}

void RunCrashTests(int argc, char** argv, const char* file, int line)
{
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "-crash") != 0)
            continue;
        CrashScopeRecord scope("Testing Quorix's Crashreport-System ... forced by '-crash'", file, line);
        TestCrash();
    }
}

void TerminateHandler()
{
    CrashScopeRecord scope("processing call to terminate() (probably caused by exception within destructor)");
    asm volatile("int3");
    std::abort();
}
