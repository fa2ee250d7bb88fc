#pragma once
// A thread's timers, found by window and id and kept in the order they fall
// due: arming, killing and finding the next one cost the same with a few
// timers as with thousands, so that timers left behind by some code slow
// nothing else down. Not for callers above the platform; the thread queue
// guards it with its lock.

#include "platform/win32/window/WindowTypes.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quorix::win {

using Clock = std::chrono::steady_clock;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    Clock::time_point due;
};

class TimerStore {
public:
    TimerStore() = default;
    TimerStore(const TimerStore&) = delete;
    TimerStore& operator=(const TimerStore&) = delete;

    // Arms the timer of the window and id, or re-arms the one there at once.
    // A timer without a window whose id no such timer has gets an id of its
    // own, unique among them. The id armed.
    UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc, Clock::time_point now);
    bool Kill(HWND hwnd, UINT_PTR id);
    void KillAll(HWND hwnd);

    // The timer due first by now among those accepted (earliest due time,
    // then the one armed first). Taken, its next time keeps its cadence; far
    // behind (the thread was busy), it starts afresh rather than catching up
    // in a burst.
    template <class Accept>
    std::optional<Timer> Due(Clock::time_point now, Accept accept, bool take);

    // When the thread must wake for its timers: they coalesce, as a
    // system's do. The thread may sleep past a timer's time by up to a quarter
    // of its period when another timer falls due within that time, and both
    // come out on one wake-up; so the wake-up comes at the last time a timer
    // falls due before any other would be later than its slack allows. Alone,
    // a timer is on time; none is ever early.
    std::optional<Clock::time_point> NextWake() const;

    size_t Count() const { return m_timers.size(); }
    // The timers of a window (nullptr: the thread's own), in id order.
    std::vector<Timer> Of(HWND hwnd) const;

private:
    struct Entry {
        Timer timer;
        uint64_t armed;  // the order in which timers were first armed
    };
    static Clock::duration Period(const Timer& t);
    static Clock::time_point Latest(const Timer& t) { return t.due + Period(t) / 4; }
    // A place in an order: a time, then the order armed. Kept in the order's
    // own nodes, so that finding a place reads no timer.
    struct Place {
        Clock::time_point at;
        uint64_t armed;
        auto operator<=>(const Place&) const = default;
    };
    static Place DuePlace(const Entry& e) { return {e.timer.due, e.armed}; }
    static Place LatestPlace(const Entry& e) { return {Latest(e.timer), e.armed}; }
    using Key = std::pair<uintptr_t, UINT_PTR>;
    static Key KeyOf(HWND hwnd, UINT_PTR id) { return {reinterpret_cast<uintptr_t>(hwnd), id}; }

    void Order(Entry& entry);
    void Unorder(Entry& entry);
    // Changes a timer in place; its nodes in the orders are kept, not made anew.
    void Move(Entry& entry, const Timer& timer);

    std::map<Key, Entry> m_timers;
    std::map<Place, Entry*> m_byDue;
    std::map<Place, Entry*> m_byLatest;
    uint64_t m_nextArmed = 0;
    UINT_PTR m_nextThreadId = 1;
};

template <class Accept>
std::optional<Timer> TimerStore::Due(Clock::time_point now, Accept accept, bool take)
{
    for (auto it = m_byDue.begin(); it != m_byDue.end() && it->first.at <= now; ++it) {
        Entry& entry = *it->second;
        if (!accept(entry.timer))
            continue;
        const Timer found = entry.timer;
        if (take) {
            Timer next = found;
            const Clock::time_point cadence = found.due + Period(found);
            next.due = cadence > now ? cadence : now + Period(found);
            Move(entry, next);
        }
        return found;
    }
    return std::nullopt;
}

}  // namespace quorix::win
