#pragma once
// File permissions that bind as they bind an ordinary user, also when the
// tests run as root: the capabilities by which root passes over them are
// dropped, so that a file its owner may not read cannot be opened. For any
// other user nothing changes.

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace quorix::test {

// For the calling thread, and for a program it executes: dropped from the
// bounding set too, or root would get them back with the program.
// Async-signal-safe, for a child between fork and exec.
inline void DropFileRights()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[0].effective &= ~(1u << capability);
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    ::syscall(SYS_capset, &header, data);
}

// Runs f on a thread of its own without the file rights; the caller's thread keeps them.
inline void WithoutFileRights(const std::function<void()>& f)
{
    std::thread thread([&] {
        DropFileRights();
        f();
    });
    thread.join();
}

}  // namespace quorix::test
