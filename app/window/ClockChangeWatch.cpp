#include "app/window/ClockChangeWatch.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// The timer's own expiry is never the point; it only has to lie far ahead.
constexpr time_t kFarAhead = 10 * 365 * 24 * 3600;

}  // namespace

ClockChangeWatch::ClockChangeWatch()
    : m_timer(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK))
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!Arm() && m_timer >= 0) {
        close(m_timer);
        m_timer = -1;
    }
}

ClockChangeWatch::~ClockChangeWatch()
{
    if (m_timer >= 0)
        close(m_timer);
    if (m_wake >= 0)
        close(m_wake);
}

bool ClockChangeWatch::Arm()
{
    if (m_timer < 0)
        return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec due{};
    due.it_value.tv_sec = now.tv_sec + kFarAhead;
    return timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr) == 0;
}

bool ClockChangeWatch::Wait()
{
    if (m_timer < 0 || m_wake < 0)
        return false;
    pollfd watched[2] = {{m_timer, POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) == -1) {
            if (errno == EINTR)
                continue;
            return false;
        }
        uint64_t count = 0;
        if (watched[1].revents) {
            // Taken, so that the next Wait sleeps again.
            [[maybe_unused]] const ssize_t taken = read(m_wake, &count, sizeof count);
            return false;
        }
        const bool set = read(m_timer, &count, sizeof count) < 0 && errno == ECANCELED;
        // Armed again before the caller looks at the clock: a setting after
        // its look is the next Wait's. A timer that cannot be armed again
        // leaves the task to sample at its interval.
        if (!Arm()) {
            close(m_timer);
            m_timer = -1;
            return set;
        }
        if (set)
            return true;
    }
}

void ClockChangeWatch::Wake()
{
    const uint64_t one = 1;
    // The counter cannot overflow from a handful of wakes.
    if (m_wake >= 0) {
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }
}
