#pragma once
// What a thread is doing, for the crash report: a record on the stack of the
// function that pushed it, linked into the thread's crash context for as
// long as that function runs.

#include "runtime/crash/report/TextSink.h"

#include <cstdint>

class CrashScopeRecord {
public:
    // Pushes the record on the calling thread's context.
    explicit CrashScopeRecord(const char* message, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Pops it again; records are popped in the reverse order of pushing.
    virtual ~CrashScopeRecord();

    CrashScopeRecord(const CrashScopeRecord&) = delete;
    CrashScopeRecord& operator=(const CrashScopeRecord&) = delete;

    virtual void Write(TextSink& sink) const;
    // Run by the crash handler on the crashing thread, for each record of
    // that thread, before it writes or shows anything: what must outlive the
    // crash is left behind here. Not run for a fatal signal another process
    // sent. Must do only what a signal handler may.
    virtual void AtCrash() const {}

    const CrashScopeRecord* GetNext() const { return m_next; }
    const char* GetFile() const { return m_file; }
    int32_t GetLine() const { return m_line; }

private:
    CrashScopeRecord* m_next;
    const char* m_file;
    int32_t m_line;
    const char* m_message;
};
