/*
 * Links each record ahead of the thread's previous head and puts that head back on destruction, so
 * a record must end on the thread that made it.
 */
#include "runtime/crash/CrashScopeRecord.h"

#include "runtime/crash/CrashContext.h"

CrashScopeRecord::CrashScopeRecord(const char* message, const char* file, int line)
    : m_next(CrashContext_Get().scopeHead),
      m_file(file),
      m_line(line),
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
