/*
 * Text accumulates over several Write calls, stays NUL-terminated and reaches the window only in
 * Finish.
 */
#include "runtime/crash/report/WindowTextSink.h"

#include "platform/win32/Window.h"

void WindowTextSink::Write(const char* text)
{
    for (; *text && m_length < kCapacity; ++text)
        m_text[m_length++] = *text == '\n' ? ' ' : *text;
    m_text[m_length] = 0;
}

void WindowTextSink::Finish()
{
    SetWindowText(m_window, m_text);
}
