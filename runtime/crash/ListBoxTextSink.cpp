/*
 * Collects characters in m_line and adds one list box row at each newline or full buffer, so an
 * unfinished last line shows only after Finish.
 */
#include "runtime/crash/ListBoxTextSink.h"

#include "platform/win32/Message.h"

namespace {

// The list box's LB_ADDSTRING.
constexpr UINT kAddString = 0x0180;

}  // namespace

void ListBoxTextSink::Write(const char* text)
{
    for (; *text; ++text) {
        if (*text == '\n') {
            AddLine();
            continue;
        }
        if (*text == '\r')
            continue;
        m_line[m_length++] = *text;
        if (m_length == kCapacity)
            AddLine();
    }
}

void ListBoxTextSink::Finish()
{
    if (m_length)
        AddLine();
}

void ListBoxTextSink::AddLine()
{
    // m_length may equal kCapacity here, so m_line needs room beyond it.
    m_line[m_length] = 0;
    SendMessage(m_listBox, kAddString, 0, reinterpret_cast<LPARAM>(m_line));
    m_length = 0;
}
