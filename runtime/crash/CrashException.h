#pragma once
// One crash as the handler sees it: the exception code in the program's
// own terms, the faulting instruction and the thread's saved registers.

#include "platform/win32/Types.h"

#include <csignal>
#include <sys/types.h>
#include <cstdint>
#include <ucontext.h>

// Exception codes of the report's reason line.
constexpr DWORD kExceptionAccessViolation = 0xC0000005;
constexpr DWORD kExceptionBreakpoint = 0x80000003;
constexpr DWORD kExceptionFloatDenormal = 0xC000008D;
constexpr DWORD kExceptionFloatDivideByZero = 0xC000008E;
constexpr DWORD kExceptionFloatInexact = 0xC000008F;
constexpr DWORD kExceptionFloatInvalid = 0xC0000090;
constexpr DWORD kExceptionFloatOverflow = 0xC0000091;
constexpr DWORD kExceptionFloatStack = 0xC0000092;
constexpr DWORD kExceptionFloatUnderflow = 0xC0000093;
constexpr DWORD kExceptionIntegerDivideByZero = 0xC0000094;
constexpr DWORD kExceptionIntegerOverflow = 0xC0000095;
constexpr DWORD kExceptionPrivileged = 0xC0000096;
constexpr DWORD kExceptionIllegalInstruction = 0xC000001D;
constexpr DWORD kExceptionInvalidHandle = 0xC0000008;
constexpr DWORD kExceptionCpp = 0xE06D7363;
// The program ended itself with abort().
constexpr DWORD kExceptionAbort = 0x40000015;
// Another process sent the fatal signal (kill -SEGV): no fault of the code
// the thread happened to run.
constexpr DWORD kExceptionSignalSent = 0x40010004;

struct CrashException {
    DWORD code;
    int signal;
    // The faulting instruction (for a breakpoint: the breakpoint itself).
    uintptr_t address;
    // The thread's registers; null when unknown.
    const ucontext_t* context;
    // The process that sent the signal, for kExceptionSignalSent.
    pid_t sender = 0;

    // The exception of a fatal signal, from the signal's information.
    static CrashException FromSignal(int signal, const siginfo_t* info, const ucontext_t* context);
};
