#pragma once
// Where the crash handler writes its texts: memory, a file, a window.

#include <cstdarg>

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(const char* text) = 0;

    // Formats into a 1024-byte buffer, then writes.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
