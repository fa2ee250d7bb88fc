#pragma once
// The program's symbol information ("Quorix.vdi"): maps code addresses to
// function names for the call stack and the disassembly. Works in place on
// the file's bytes and allocates nothing, so it can run inside the crash
// handler.

#include "runtime/crash/symbols/MappedFile.h"

#include <cstddef>
#include <cstdint>

class DebugInfo {
public:
    DebugInfo() = default;

    DebugInfo(const DebugInfo&) = delete;
    DebugInfo& operator=(const DebugInfo&) = delete;

    // Maps a symbol file (which may carry a rule-table module in front) and
    // parses it; false and nothing kept when either fails.
    bool LoadDebugInfo(const char* path);

    // Sets up the tables over a symbol block that outlives this object;
    // false for a wrong magic or version or tables that do not fit.
    bool ParseDebugInfo(const uint8_t* block, size_t size);

    // The file's addresses are relative to the program's load base; this
    // adds the base back.
    void Relocate(uintptr_t loadBase) { m_loadBase = loadBase; }

    void Free();

    bool IsLoaded() const { return m_block != nullptr; }
    uint32_t GetBuildNumber() const { return m_buildNumber; }

    // Writes the function's printed name and returns the address's distance
    // from the function's start, or -1 when no function holds the address.
    long LookupSymbol(uintptr_t address, char* name, size_t nameSize) const;

private:
    const char* FunctionEntry(uint32_t index) const;
    const char* ClassName(uint32_t index) const;
    bool InSegment(uintptr_t address) const;

    MappedFile m_file;
    const uint8_t* m_block = nullptr;
    uint32_t m_buildNumber = 0;
    uintptr_t m_loadBase = 0;
    uint32_t m_base = 0;
    const uint8_t* m_deltas = nullptr;
    size_t m_deltaSize = 0;
    const char* m_classes = nullptr;
    size_t m_classSize = 0;
    const char* m_functions = nullptr;
    size_t m_functionSize = 0;
    const uint8_t* m_segments = nullptr;
    uint32_t m_segmentCount = 0;
};

// Reads a symbol file and gives its build number; false when the file is
// missing, unreadable or malformed.
bool LoadDebugResourceFile(const char* path, uint32_t* buildNumber);
