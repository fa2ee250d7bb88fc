/*
 * Escapes text for desktop entries in two layers, the quoting of an Exec argument first and the
 * escaping of values over its result.
 */
#include "runtime/files/DesktopEntry.h"

std::string DesktopEntryValue(const std::string& text)
{
    std::string value;
    for (char c : text) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\r')
            value += "\\r";
        else
            value += c;
    }
    return value;
}

std::string DesktopExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    // Both layers double a backslash, so one in the argument becomes four.
    return DesktopEntryValue(quoted + "\"");
}
