#pragma once
// Starts the process of the crash dialogs from the crash handler: the
// program's own executable with the hidden argument and the report's path.
// Safe in a signal handler whatever the crash left held: the child is made
// by the bare system call (no fork handlers, which take the allocator's
// locks) and does nothing but system calls until it runs the program anew.

// The launch failed: no process could be made, or it could not run the program.
constexpr int kCrashLaunchFailed = -1;

// Without wait, 0 once the process runs; with wait, the status it exited
// with once it ended. kCrashLaunchFailed otherwise.
int LaunchCrashDialogs(const char* reportPath, bool wait);

// First thing in the dialogs' process: run through "/proc/self/exe" (the
// very build that crashed, even once its file is replaced or removed), it
// would be named "exe"; it takes the program's name from its first argument,
// so that ps -C, pgrep -x and killall find it as they find the player.
void NameCrashDialogProcess();
