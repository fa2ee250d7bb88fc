/*
 * An eventfd stands beside the caller's descriptor in poll: Wake adds 1 to its counter, which
 * makes it readable and ends the wait, and TakeWake then empties it. A wake that comes before the
 * wait is kept in the counter, so it isn't lost.
 */
#include "platform/win32/kernel/WakeableWait.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

WakeableWait::WakeableWait() : m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeableWait::~WakeableWait()
{
    if (m_event >= 0)
        close(m_event);
}

bool WakeableWait::Wake()
{
    const uint64_t one = 1;
    // The counter holds 2^64 - 2 wakes before a wait takes them.
    return m_event >= 0 && write(m_event, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

WakeableWait::Result WakeableWait::Wait(int fd, short* revents)
{
    if (m_event < 0 || fd < 0)
        return Result::Failed;
    pollfd watched[2] = {{fd, POLLIN, 0}, {m_event, POLLIN, 0}};
    while (poll(watched, 2, -1) == -1)
        if (errno != EINTR)
            return Result::Failed;
    // The wake is looked at first: when both are ready, Woken is returned and revents stays
    // untouched.
    if (watched[1].revents) {
        TakeWake();
        return Result::Woken;
    }
    if (revents)
        *revents = watched[0].revents;
    return Result::Ready;
}

void WakeableWait::Sleep(int milliseconds)
{
    pollfd watched{m_event, POLLIN, 0};
    if (m_event >= 0 && poll(&watched, 1, milliseconds) > 0)
        TakeWake();
}

void WakeableWait::TakeWake()
{
    // Reading resets the counter to zero, so three wakes before a wait end only one.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = read(m_event, &count, sizeof count);
}
