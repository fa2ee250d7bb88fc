#include "app/window/ClockChangeWatch.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// The timer's own expiry is never the point; it only has to lie far ahead.
constexpr time_t kFarAhead = 10 * 365 * 24 * 3600;

}  // namespace

ClockChangeWatch::ClockChangeWatch()
    : m_timer(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK))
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
    while (m_wait.Wait(m_timer) == WakeableWait::Result::Ready) {
        uint64_t count = 0;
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
    return false;
}

void ClockChangeWatch::Wake()
{
    m_wait.Wake();
}
