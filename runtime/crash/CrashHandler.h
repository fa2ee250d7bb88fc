#pragma once
// The crash handler: turns a fatal signal on any thread (segmentation
// fault, bus error, illegal instruction, arithmetic exception, abort,
// breakpoint) into a crash dialog and a report.

#include "runtime/crash/CrashException.h"

// The process's exit code when the user ends the program from a crash
// dialog: 128 plus the signal, as a shell reports a death by that signal.
constexpr int kCrashExitBase = 128;

// The start-up steps: catches the fatal signals on a signal stack of their
// own, makes TerminateHandler the terminate handler, sets the thread hook,
// registers the calling thread as "MainThread" and records a trace point at
// the caller.
void InstallCrashHandler(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Handles one crash on the crashing thread: holds the other registered
// threads, lets the thread's scope records leave what they must (for a
// fault of the program's own, not a signal another process sent) and the
// loaded library the fault is in leave their notes (see ForeignCode.h), prepares
// and writes the report and has the crash dialogs shown over it in a process
// of their own. For a guarded crash it waits for their answer and, when the
// user chooses "Exit program", ends the process. Otherwise returns 1 (the
// caller then lets the crash take its course).
int CrashHandler(const CrashException* exception);

// Runs the body; a fatal signal inside it is reported by CrashHandler and
// then returns here instead of ending the process. False when it crashed.
bool RunGuarded(void (*body)(void* data), void* data);

// A guarded integer division by zero.
void TestCrash();

// For every argument equal to "-crash" (without regard to case), the test
// crash inside a scope record at the caller that names it.
void RunCrashTests(int argc, char** argv, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Called when an exception cannot be handled: reports it as a breakpoint
// in the scope of a record that says so.
[[noreturn]] void TerminateHandler();
