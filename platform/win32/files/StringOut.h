#pragma once
// The Win32 convention for text returned into a caller's buffer.

#include "platform/win32/Types.h"

#include <cstring>
#include <string>

// Copies text with its terminator and returns its length; when the buffer is
// too small, leaves it alone and returns the size needed, terminator included.
inline DWORD CopyStringOut(const std::string& text, LPSTR buffer, DWORD bufferSize)
{
    if (!buffer || text.size() >= bufferSize)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
