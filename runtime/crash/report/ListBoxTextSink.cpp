/*
 * Splits text into list box items. An unfinished line is kept between Write calls, so Finish must
 * follow the last text.
 */
#include "runtime/crash/report/ListBoxTextSink.h"

#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"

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
    // Text that ended with a newline leaves nothing here, and no blank item is added.
    if (m_length)
        AddLine();
}

void ListBoxTextSink::AddLine()
{
    m_line[m_length] = 0;
    SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_line));
    m_length = 0;
}
