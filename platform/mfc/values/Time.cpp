/*
 * Converts between calendar fields, system and file times and a count of seconds, and formats the
 * result through strftime. Calendar input goes through mktime and is read as local time, while
 * file times are converted by arithmetic alone. The getters and formatters break the stored
 * seconds down anew on each call, so nothing is cached. Format strings pass through
 * TranslateFormat before strftime sees them.
 */
#include "platform/mfc/values/Time.h"


namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr LONGLONG kEpochDifference = 116444736000000000LL;
constexpr LONGLONG kTicksPerSecond = 10000000LL;

// The runtime's "#" flag (no leading zeros) is glibc's "-"; glibc has no
// meaning for "#" on the other conversions, so it is dropped there.
std::string TranslateFormat(const char* format)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        out += *p;
        // A lone "%" at the end is copied as it is.
        if (*p != '%' || p[1] == '\0')
            continue;
        if (p[1] == '#') {
            ++p;
            // "%#d" becomes "%-d", while "%#x" becomes "%x".
            if (p[1] != '\0' && std::strchr("dHIjmMSUwWyY", p[1]))
                out += '-';
        }
        // Copying the conversion letter here keeps the second sign of "%%" from starting a new
        // conversion.
        if (p[1] != '\0')
            out += *++p;
    }
    return out;
}

CString FormatTm(const char* format, const struct tm* tm)
{
    // tm is null when the time could not be broken down, which then formats as an empty string.
    if (!format || !*format || !tm)
        return CString();
    const std::string translated = TranslateFormat(format);
    // strftime reports 0 both for "too small" and for an empty result; a
    // bounded number of doublings settles which.
    for (size_t size = 256; size <= 65536; size *= 2) {
        CString out;
        char* buffer = out.GetBuffer(static_cast<int>(size));
        const size_t length = std::strftime(buffer, size, translated.c_str(), tm);
        // At the largest size a length of 0 is accepted as the answer, and the result is empty.
        if (length > 0 || size == 65536) {
            out.ReleaseBuffer(static_cast<int>(length));
            return out;
        }
    }
    return CString();
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm tm = {};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    tm.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    // mktime carries fields that are out of range, so 30 February 2024 becomes 1 March 2024. It
    // returns -1 on failure, and that is stored.
    m_time = mktime(&tm);
}

// The fields are read as local time; wDayOfWeek and wMilliseconds are ignored.
CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime::CTime(const FILETIME& ft, int /*nDST*/)
{
    const LONGLONG ticks = static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    const LONGLONG since1970 = ticks - kEpochDifference;
    // Division truncates toward zero, so a negative remainder takes one more second off to round
    // down: -15000000 ticks give -1 - 1 = -2.
    m_time = since1970 / kTicksPerSecond - (since1970 % kTicksPerSecond < 0 ? 1 : 0);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

struct tm* CTime::GetLocalTm(struct tm* ptm) const { return ptm ? localtime_r(&m_time, ptm) : nullptr; }

struct tm* CTime::GetGmtTm(struct tm* ptm) const { return ptm ? gmtime_r(&m_time, ptm) : nullptr; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm tm;
    // These are the years a SYSTEMTIME may hold. On FALSE st is left untouched.
    if (!GetLocalTm(&tm) || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827)
        return FALSE;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

namespace {

struct tm Local(time_t t)
{
    // Zeroed first, so the getters do not read indeterminate fields if the conversion fails.
    struct tm tm = {};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

int CTime::GetYear() const { return Local(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return Local(m_time).tm_mon + 1; }
int CTime::GetDay() const { return Local(m_time).tm_mday; }
int CTime::GetHour() const { return Local(m_time).tm_hour; }
int CTime::GetMinute() const { return Local(m_time).tm_min; }
int CTime::GetSecond() const { return Local(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return Local(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR pFormat) const
{
    struct tm tm;
    return FormatTm(pFormat, GetLocalTm(&tm));
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm tm;
    return FormatTm(pFormat, GetGmtTm(&tm));
}
