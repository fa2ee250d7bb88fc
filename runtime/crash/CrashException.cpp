#include "runtime/crash/CrashException.h"

#include <unistd.h>

namespace {

DWORD CodeOf(int signal, int reason)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return kExceptionAccessViolation;
    case SIGTRAP:
        return kExceptionBreakpoint;
    case SIGABRT:
        return kExceptionAbort;
    case SIGILL:
        return reason == ILL_PRVOPC || reason == ILL_PRVREG ? kExceptionPrivileged : kExceptionIllegalInstruction;
    case SIGFPE:
        switch (reason) {
        case FPE_INTDIV: return kExceptionIntegerDivideByZero;
        case FPE_INTOVF: return kExceptionIntegerOverflow;
        case FPE_FLTDIV: return kExceptionFloatDivideByZero;
        case FPE_FLTOVF: return kExceptionFloatOverflow;
        case FPE_FLTUND: return kExceptionFloatUnderflow;
        case FPE_FLTRES: return kExceptionFloatInexact;
        default: return kExceptionFloatInvalid;
        }
    default:
        return 0;
    }
}

}  // namespace

CrashException CrashException::FromSignal(int signal, const siginfo_t* info, const ucontext_t* context)
{
    CrashException exception{CodeOf(signal, info ? info->si_code : 0), signal, 0, context};
    // Sent by kill, sigqueue or tgkill rather than raised by an instruction;
    // the program's own abort() and raise() stay what they are.
    if (info && info->si_code <= 0 && info->si_pid != getpid()) {
        exception.code = kExceptionSignalSent;
        exception.sender = info->si_pid;
    }
    if (context)
        exception.address = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    // A breakpoint instruction reports the address after itself; the report
    // points at the instruction.
    if (signal == SIGTRAP && info && info->si_code == SI_KERNEL && exception.address)
        --exception.address;
    return exception;
}
