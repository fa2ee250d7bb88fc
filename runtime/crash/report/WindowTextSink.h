#pragma once
// Collects up to 255 characters, newlines as blanks, and sets them as a
// window's text at the end: the crash dialogs' one-line fields.

#include "platform/win32/Types.h"
#include "runtime/crash/report/TextSink.h"

#include <cstddef>

class WindowTextSink : public TextSink {
public:
    explicit WindowTextSink(HWND window) : m_window(window) {}

    void Write(const char* text) override;
    // Sets the collected text as the window's text.
    void Finish();

private:
    static constexpr size_t kCapacity = 255;

    HWND m_window;
    char m_text[kCapacity + 1] = {};
    size_t m_length = 0;
};
