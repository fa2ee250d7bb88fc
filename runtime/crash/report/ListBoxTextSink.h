#pragma once
// Adds text to a list box line by line: a line ends at a newline or after
// 255 characters. The crash dialogs' lists of call-stack and register lines.

#include "platform/win32/Types.h"
#include "runtime/crash/report/TextSink.h"

#include <cstddef>

class ListBoxTextSink : public TextSink {
public:
    explicit ListBoxTextSink(HWND listBox) : m_listBox(listBox) {}

    void Write(const char* text) override;
    // Adds a last line that has no newline yet.
    void Finish();

private:
    static constexpr size_t kCapacity = 255;

    void AddLine();

    HWND m_listBox;
    char m_line[kCapacity + 1] = {};
    size_t m_length = 0;
};
