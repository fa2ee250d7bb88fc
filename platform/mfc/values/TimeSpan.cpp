/*
 * Expands the codes D, H, M and S of a format into the parts of a time span and copies all other
 * text through; a null format gives an empty string.
 */
#include "platform/mfc/values/TimeSpan.h"

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString out;
    for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D':
            // The cast matches "%lld", since variadic arguments are not converted to fit the
            // format.
            out.AppendFormat("%lld", static_cast<long long>(GetDays()));
            break;
        case 'H':
            out.AppendFormat("%02ld", static_cast<long>(GetHours()));
            break;
        case 'M':
            out.AppendFormat("%02ld", static_cast<long>(GetMinutes()));
            break;
        case 'S':
            out.AppendFormat("%02ld", static_cast<long>(GetSeconds()));
            break;
        default:
            // Drops the percent sign and keeps the character, so "%%" prints "%".
            out += *p;
            break;
        }
    }
    return out;
}
