/*
 * Formats on the stack without the heap; text past 1023 characters is cut.
 */
#include "runtime/crash/report/TextSink.h"

#include <cstdio>

void TextSink::Printf(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    Write(buffer);
}
