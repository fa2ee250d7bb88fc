#pragma once
// The process-wide list of registered threads, which the crash handler
// suspends while it reports and names in the report's thread traces.

#include "runtime/crash/CrashContext.h"
#include "runtime/crash/report/TextSink.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <csignal>
#include <pthread.h>
#include <sys/types.h>

struct CrashThreadRecord {
    CrashThreadRecord* next;
    CrashThreadRecord* previous;
    const char* name;
    pid_t threadId;
    CrashContext* context;
    // Each registered thread's own signal stack, so that even a stack
    // overflow can be reported.
    void* signalStack;
    stack_t previousSignalStack;
    // Set by the thread while the crash handler holds it suspended, with
    // its stack pointer at that moment.
    std::atomic<bool> suspended;
    uintptr_t stackPointer;
    // Never held: the thread answers what comes from outside while a crash
    // is reported (the end of the session).
    std::atomic<bool> keepsRunning;
};

namespace CrashThreadList {

// The thread hook: TRUE links the calling thread at the list's head, FALSE
// unlinks it.
void Hook(BOOL registering);

// Installs the handler of the signal that suspends threads.
void InstallSuspendHandler();

// Holds every other registered thread until ResumeOthers; false when the
// list's lock could not be had in time (the crashing thread may hold it).
bool SuspendOthers();
void ResumeOthers();
// Whether a crash holds the other threads now (its dialogs may be showing).
bool Holding();

// The calling registered thread goes on running through a crash. It holds
// nothing the report reads, and its stack is not walked.
void KeepRunningAtCrash();

// "Thread %08lx (%s)" and the non-empty trace points of every registered
// thread, oldest first.
void WriteThreadTraces(TextSink& sink);

// Calls the visitor for every registered thread other than the calling
// one, under the list's lock.
void ForEachOther(void (*visit)(const CrashThreadRecord& record, void* data), void* data);

// The signal stack size of registered threads.
constexpr size_t kSignalStackSize = 512 * 1024;

// Gives the calling thread a signal stack of its own unless it has one
// large enough; returns the stack it made (null when none) and the one it
// replaced.
void* EnsureSignalStack(stack_t* previous);

}  // namespace CrashThreadList
