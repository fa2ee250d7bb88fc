#include "runtime/crash/CrashScopeRecord.h"

#include "runtime/crash/CrashContext.h"

CrashScopeRecord::CrashScopeRecord(const char* message, std::source_location where)
    : m_next(CrashContext_Get().scopeHead),
      m_file(where.file_name()),
      m_line(static_cast<int32_t>(where.line())),
      m_message(message)
{
    CrashContext_Get().scopeHead = this;
}

CrashScopeRecord::~CrashScopeRecord()
{
    CrashContext_Get().scopeHead = m_next;
}

void CrashScopeRecord::Write(TextSink& sink) const
{
    sink.Write(m_message);
}
