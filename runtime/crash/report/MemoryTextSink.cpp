#include "runtime/crash/report/MemoryTextSink.h"

#include <cstring>

bool MemoryTextSink::Reserve()
{
    m_length = 0;
    return m_block.Reserve(kSize);
}

void MemoryTextSink::Write(const char* text)
{
    const size_t length = std::strlen(text);
    // Keep room for the terminating zero, which the zeroed block supplies.
    if (!IsReserved() || length >= kSize - m_length)
        return;
    std::memcpy(m_block.GetData() + m_length, text, length);
    m_length += length;
}

const char* MemoryTextSink::GetText() const
{
    return IsReserved() ? reinterpret_cast<const char*>(m_block.GetData()) : "";
}
