#include "runtime/crash/report/CrashReportTexts.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace CrashReportTexts {

namespace {

constexpr time_t kHour = 60 * 60;
constexpr time_t kDay = 24 * kHour;
// How far ahead a change of the local offset is looked for; the notes are
// made again a day later at the latest, so a change is always seen coming.
constexpr time_t kLookAhead = 2 * kDay;
constexpr time_t kLongestNotes = kDay;
constexpr size_t kNameSize = 64;
constexpr const char* kUnknownTime = "[unknown]";
constexpr const char* kUnknownFileName = "crashdump_unknown_unknown.txt";

struct Notes {
    bool known = false;
    char days[7][kNameSize] = {};  // Sunday first
    char months[12][kNameSize] = {};
    long offset = 0;  // seconds east of UTC, up to `change`
    time_t change = 0;
    long offsetAfter = 0;
};

// Two sets, so that a crash during an update reads the whole previous one.
Notes g_notes[2];
std::atomic<int> g_current{0};

long OffsetAt(time_t when)
{
    tm local{};
    localtime_r(&when, &local);
    return local.tm_gmtoff;
}

void Name(char (&to)[kNameSize], const char* format, const tm& date)
{
    if (!strftime(to, kNameSize, format, &date))
        std::strcpy(to, "?");
}

// The first second after `now` at which the offset differs, searched hour by
// hour and then to the second; `now` + kLookAhead when there is none.
time_t NextChange(time_t now, long offset, long& after)
{
    after = offset;
    for (time_t low = now, high = now + kHour; high <= now + kLookAhead; low = high, high += kHour) {
        if (OffsetAt(high) == offset)
            continue;
        while (high - low > 1) {
            const time_t middle = low + (high - low) / 2;
            (OffsetAt(middle) == offset ? low : high) = middle;
        }
        after = OffsetAt(high);
        return high;
    }
    return now + kLookAhead;
}

// Appends to a fixed buffer without the C library's formatting, which a
// signal handler may not call; what does not fit is cut off.
class Writer {
public:
    explicit Writer(char (&to)[kSize]) : m_to(to) { m_to[0] = '\0'; }

    Writer& Text(const char* text)
    {
        while (*text && m_at + 1 < kSize)
            m_to[m_at++] = *text++;
        m_to[m_at] = '\0';
        return *this;
    }

    // At least `digits` digits, zeros in front.
    Writer& Number(long long value, int digits)
    {
        char reversed[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long long rest = negative ? 0ull - static_cast<unsigned long long>(value) : value;
        do {
            reversed[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest && count < 20);
        while (count < digits && count < 20)
            reversed[count++] = '0';
        char text[24];
        int at = 0;
        if (negative)
            text[at++] = '-';
        while (count)
            text[at++] = reversed[--count];
        text[at] = '\0';
        return Text(text);
    }

private:
    char (&m_to)[kSize];
    size_t m_at = 0;
};

struct LocalTime {
    long long year;
    int month;  // 1 to 12
    int day;
    int weekday;  // Sunday 0
    int hour;
    int minute;
    int second;
};

// The proleptic Gregorian calendar from days since 1970-01-01.
LocalTime Split(long long seconds)
{
    long long days = seconds / kDay;
    long long inDay = seconds % kDay;
    if (inDay < 0) {
        inDay += kDay;
        --days;
    }
    LocalTime local{};
    local.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    local.hour = static_cast<int>(inDay / kHour);
    local.minute = static_cast<int>(inDay % kHour / 60);
    local.second = static_cast<int>(inDay % 60);
    // Counted in eras of 400 years from 0000-03-01, so that leap days end a year.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    local.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    local.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    local.year = yearOfEra + era * 400 + (local.month <= 2 ? 1 : 0);
    return local;
}

}  // namespace

void Update(time_t now)
{
    Notes& next = g_notes[1 - g_current.load()];
    tm date{};
    for (int day = 0; day < 7; ++day) {
        date.tm_wday = day;
        Name(next.days[day], "%A", date);
    }
    for (int month = 0; month < 12; ++month) {
        date.tm_mon = month;
        Name(next.months[month], "%B", date);
    }
    next.offset = OffsetAt(now);
    next.change = NextChange(now, next.offset, next.offsetAfter);
    next.known = true;
    g_current.store(1 - g_current.load());
}

time_t NextUpdateIn(time_t now)
{
    const Notes& notes = g_notes[g_current.load()];
    if (!notes.known)
        return kLongestNotes;
    return std::clamp<time_t>(notes.change - now, 1, kLongestNotes);
}

void Format(time_t now, char (&time)[kSize], char (&fileName)[kSize])
{
    const Notes& notes = g_notes[g_current.load()];
    if (!notes.known) {
        Writer(time).Text(kUnknownTime);
        Writer(fileName).Text(kUnknownFileName);
        return;
    }
    const long offset = now < notes.change ? notes.offset : notes.offsetAfter;
    const LocalTime t = Split(static_cast<long long>(now) + offset);
    Writer(time)
        .Text(notes.days[t.weekday]).Text(", ").Number(t.day, 2).Text(". ").Text(notes.months[t.month - 1])
        .Text(" ").Number(t.year, 1).Text(" - ").Number(t.hour, 2).Text(":").Number(t.minute, 2).Text(":")
        .Number(t.second, 2);
    Writer(fileName)
        .Text("crashdump_").Number(t.year, 1).Number(t.month, 2).Number(t.day, 2).Text("_").Number(t.hour, 2)
        .Number(t.minute, 2).Number(t.second, 2).Text(".txt");
}

void Copy(char (&time)[kSize], char (&fileName)[kSize])
{
    Format(std::time(nullptr), time, fileName);
}

}  // namespace CrashReportTexts
