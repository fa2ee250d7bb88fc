#pragma once
// Ending the process as a signal's default action would: the parent sees a
// death by that signal. Safe in a signal handler.

// Restores the signal's default action, unblocks it in the calling thread
// and raises it; exits with 128 plus the signal, as a shell reports such a
// death, should the signal not end the process.
[[noreturn]] void EndBySignal(int signal);
