#include "runtime/SignalEnd.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

void EndBySignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // Comes after the reset: a signal already pending is delivered here and must meet the default
    // action.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}
