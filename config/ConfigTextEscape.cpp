/*
 * Converts text to its escaped form and back in one pass, reading null as empty text.
 */
#include "config/ConfigTextEscape.h"

#include <string>

CString ConfigTextEscape(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += *p; break;
        }
    }
    return CString(std::move(out));
}

CString ConfigTextUnescape(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        // Both characters of an escape are used up together, so two backslashes and an n give a
        // backslash and an n, not a line feed.
        switch (*++p) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        // A lone backslash at the end is dropped; returning here keeps the loop from stepping past
        // the terminator.
        case 0: return CString(std::move(out));
        default: break;  // unknown escapes are dropped whole
        }
    }
    return CString(std::move(out));
}
