#include "runtime/crash/dialogs/CrashDialogLaunch.h"

#include "runtime/crash/dialogs/CrashDialogServices.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the kernel's signal mask is made of.
constexpr size_t kKernelSignalSetSize = sizeof(unsigned long);
// Descriptors closed one by one where the kernel cannot close a range.
constexpr int kOldKernelDescriptors = 4096;

// The child of a crashed process: everything here is a bare system call.
[[noreturn]] void RunDialogProcess(char* const* argv, int failed)
{
    // The handler and the session's end block signals; the dialogs' process
    // must end by them as any program does.
    const unsigned long none = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, kKernelSignalSetSize);
    // Nothing the player held (its instance, its locks, its connections)
    // stays held by the dialogs; only the descriptor that tells a failed
    // start is kept, and it closes as the program runs.
    const unsigned kept = static_cast<unsigned>(failed);
    if (syscall(SYS_close_range, 3u, kept - 1, 0u) != 0 || syscall(SYS_close_range, kept + 1, ~0u, 0u) != 0)
        for (int fd = 3; fd < kOldKernelDescriptors; ++fd)
            if (fd != failed)
                syscall(SYS_close, fd);
    syscall(SYS_execve, "/proc/self/exe", argv, environ);
    const char byte = 1;
    syscall(SYS_write, failed, &byte, 1);
    syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

}  // namespace

int LaunchCrashDialogs(const char* reportPath, bool wait)
{
    char* const argv[] = {program_invocation_name, const_cast<char*>(kCrashDialogArgument),
                          const_cast<char*>(reportPath), nullptr};
    int failed[2];
    if (syscall(SYS_pipe2, failed, O_CLOEXEC) != 0)
        return kCrashLaunchFailed;
    const long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0);
    if (child == 0)
        RunDialogProcess(argv, failed[1]);
    close(failed[1]);
    // The end of the pipe, without a byte, once the program runs.
    char byte = 0;
    ssize_t got = 0;
    if (child > 0)
        while ((got = read(failed[0], &byte, 1)) < 0 && errno == EINTR) {
        }
    close(failed[0]);
    if (child < 0 || got != 0) {
        if (child > 0)
            waitpid(static_cast<pid_t>(child), nullptr, 0);
        return kCrashLaunchFailed;
    }
    if (!wait)
        return 0;
    int status = 0;
    while (waitpid(static_cast<pid_t>(child), &status, 0) < 0)
        if (errno != EINTR)
            return kCrashLaunchFailed;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kCrashLaunchFailed;
}

void NameCrashDialogProcess()
{
    prctl(PR_SET_NAME, program_invocation_short_name);
}
