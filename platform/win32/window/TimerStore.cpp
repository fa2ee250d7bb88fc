/*
 * Keeps timers in one map by window and id, and points to its entries from two more maps, ordered
 * by due time and by latest tolerable time. The pointers hold because map nodes do not move. The
 * order keys are computed from the timer, so an entry must leave both orders before its timer
 * changes or goes.
 */
#include "platform/win32/window/TimerStore.h"

#include <algorithm>
#include <iterator>

namespace quorix::win {

namespace {

// USER_TIMER_MINIMUM: a timer re-arms no faster than this.
constexpr UINT kMinimumPeriod = 10;

}  // namespace

Clock::duration TimerStore::Period(const Timer& t)
{
    return std::chrono::milliseconds(std::max(t.period, kMinimumPeriod));
}

UINT_PTR TimerStore::Set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, Clock::time_point now)
{
    auto it = m_timers.find(KeyOf(hwnd, id));
    if (!hwnd && it == m_timers.end()) {
        do
            id = m_nextThreadId++;
        while (m_timers.contains(KeyOf(nullptr, id)));
    }
    // The first due time uses the period as given: a period of 0 is due at once, then every 10 ms.
    const Timer timer{hwnd, id, period, proc, now + std::chrono::milliseconds(period)};
    if (it == m_timers.end())
        Order(m_timers.emplace(KeyOf(hwnd, id), Entry{timer, m_nextArmed++}).first->second);
    else
        Move(it->second, timer);
    return id;
}

bool TimerStore::Kill(HWND hwnd, UINT_PTR id)
{
    const auto it = m_timers.find(KeyOf(hwnd, id));
    if (it == m_timers.end())
        return false;
    Unorder(it->second);
    m_timers.erase(it);
    return true;
}

void TimerStore::KillAll(HWND hwnd)
{
    auto it = m_timers.lower_bound(KeyOf(hwnd, 0));
    while (it != m_timers.end() && it->first.first == KeyOf(hwnd, 0).first) {
        Unorder(it->second);
        it = m_timers.erase(it);
    }
}

std::optional<Clock::time_point> TimerStore::NextWake() const
{
    if (m_byLatest.empty())
        return std::nullopt;
    // The timer due last at or before that time; the first one is one of them.
    const Place latest{m_byLatest.begin()->first.at, UINT64_MAX};
    // UINT64_MAX takes in ties at that time. With one timer due at 100 ms (period 40, latest 110)
    // and another at 108 (period 100, latest 133), the wake-up is at 108.
    return std::prev(m_byDue.upper_bound(latest))->first.at;
}

std::vector<Timer> TimerStore::Of(HWND hwnd) const
{
    std::vector<Timer> timers;
    for (auto it = m_timers.lower_bound(KeyOf(hwnd, 0)); it != m_timers.end() && it->second.timer.hwnd == hwnd; ++it)
        timers.push_back(it->second.timer);
    return timers;
}

void TimerStore::Order(Entry& entry)
{
    m_byDue.emplace(DuePlace(entry), &entry);
    m_byLatest.emplace(LatestPlace(entry), &entry);
}

void TimerStore::Unorder(Entry& entry)
{
    m_byDue.erase(DuePlace(entry));
    m_byLatest.erase(LatestPlace(entry));
}

void TimerStore::Move(Entry& entry, const Timer& timer)
{
    // Both nodes are found by the old timer's keys, so this must come before the assignment. The
    // armed number stays, and with it the rank among equal due times.
    auto due = m_byDue.extract(DuePlace(entry));
    auto latest = m_byLatest.extract(LatestPlace(entry));
    entry.timer = timer;
    due.key() = DuePlace(entry);
    latest.key() = LatestPlace(entry);
    m_byDue.insert(std::move(due));
    m_byLatest.insert(std::move(latest));
}

}  // namespace quorix::win
