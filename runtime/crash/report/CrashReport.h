#pragma once
// Everything the crash handler learns about one crash, and the writers of
// the report and of the dialogs' lists. Lives on the crashing thread's
// signal stack while the handler runs; allocates nothing on the heap.

#include "runtime/crash/CrashException.h"
#include "runtime/crash/report/CrashReportTexts.h"
#include "runtime/crash/symbols/DebugInfo.h"
#include "runtime/crash/symbols/MemoryMap.h"
#include "runtime/crash/report/MemoryTextSink.h"
#include "runtime/crash/symbols/ModuleList.h"
#include "runtime/crash/report/TextSink.h"
#include "runtime/crash/disassembly/X86Disassembler.h"

#include <cstddef>
#include <cstdint>

class CrashReport {
public:
    static constexpr size_t kCodeWindow = 256;
    static constexpr int kMaxCallStackLines = 100;

    explicit CrashReport(const CrashException& exception);

    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

    // Describes the exception, copies the crash-time texts, reads the code
    // around the fault, loads the debug files and disassembles.
    void Prepare();

    const CrashException& GetException() const { return m_exception; }
    // The description, or "[out of memory]" when no memory could be had.
    const char* GetCrashText() const;
    const char* GetCrashTime() const { return m_time; }
    const char* GetCrashFileName() const { return m_fileName; }
    bool HasSymbols() const { return m_symbols.IsLoaded(); }
    X86Disassembler& GetDisassembler() { return m_disassembler; }

    void WriteDisassembly(TextSink& sink);
    void WriteRegisters(TextSink& sink) const;
    // "-- Crash reason:\n\n%s\n", or with shortForm "Crash reason: %s\n".
    void WriteReason(TextSink& sink, bool shortForm) const;
    void WriteCallStack(TextSink& sink);

    // Writes the whole report; true when the file was written completely.
    bool WriteCrashReport(const char* path);
    // Writes the report to the crash file name in the program folder and
    // gives its path.
    bool Save(char* path, size_t pathSize);
    // Save, once, as the crash is handled; where the program folder takes no
    // file, into the temporary folder, so that the dialogs still have it to
    // show. The path stays for the dialogs.
    void SaveAtCrash();
    // Where SaveAtCrash wrote the report; null when it could not.
    const char* GetSavedPath() const { return m_savedPath[0] ? m_savedPath : nullptr; }

private:
    void ReadCode();
    void LoadSymbols();
    void WriteOperatingSystem(TextSink& sink) const;
    // One stack from its pointer up to the end of its mapping.
    void WalkStack(TextSink& sink, uintptr_t stackPointer, int& lines);
    bool WriteCandidate(TextSink& sink, uintptr_t value, bool fromStack);

    static long Lookup(void* self, uintptr_t address, char* name, size_t nameSize);

    CrashException m_exception;
    MemoryTextSink m_text;
    char m_time[CrashReportTexts::kSize] = {};
    char m_fileName[CrashReportTexts::kSize] = {};
    uintptr_t m_codeAddress;
    uint8_t m_code[kCodeWindow] = {};
    X86Disassembler m_disassembler;
    DebugInfo m_symbols;
    ModuleList m_modules;
    MemoryMap m_memory;
    char m_savedPath[4096] = {};
};
