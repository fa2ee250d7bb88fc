#pragma once
// An x86 disassembler whose whole instruction knowledge comes from the rule
// table of "ia32.vdi". It lists the code around a faulting instruction for
// the crash report, naming the addresses it knows through a symbol lookup.
// Allocates nothing on the heap, so it can run inside the crash handler.

#include "runtime/crash/symbols/MappedFile.h"
#include "runtime/crash/symbols/PageBlock.h"

#include <cstddef>
#include <cstdint>

class X86Disassembler {
public:
    // Gives the function's name and the address's distance from its start,
    // or -1 when the address is unknown.
    typedef long (*SymbolLookup)(void* context, uintptr_t address, char* name, size_t nameSize);

    static constexpr size_t kMaxInstructions = 1024;
    static constexpr size_t kMaxText = 256;

    X86Disassembler(const uint8_t* code, size_t count, uintptr_t address, uintptr_t faultAddress);

    X86Disassembler(const X86Disassembler&) = delete;
    X86Disassembler& operator=(const X86Disassembler&) = delete;

    // "ia32.vdi", else "Quorix.vdi", from the program folder, then from the
    // executable's own folder.
    bool LoadDefaultRuleFile();
    // False for a missing or malformed file; the disassembler then has no table.
    bool LoadRuleFile(const char* path);
    // The same over a rule file's bytes, which must outlive the disassembler.
    bool LoadRuleTable(const uint8_t* data, size_t size);
    bool HasRuleTable() const { return m_groupCount != 0; }

    // The symbol block appended to the loaded rule file, if any.
    const uint8_t* GetAppendedSymbols(size_t* size) const;

    void SetSymbolLookup(SymbolLookup lookup, void* context);

    // Fills the instruction list from the first code byte on; nothing
    // without a rule table.
    void Disassemble();
    size_t GetInstructionCount() const { return m_instructionCount; }

    // Writes the line for the cookie (instruction index x 65536 + line
    // within the instruction; the first line is cookie 0) and moves the
    // cookie to the next line. False, writing nothing, when the listing has
    // no such line.
    bool GetListingLine(uint32_t& cookie, char* line, size_t lineSize);

    // Listing lines of one instruction (one per started group of 7 bytes),
    // and whether it is the faulting one.
    size_t GetLineCount(size_t instruction) const;
    bool IsFaultInstruction(size_t instruction) const;

    // Decodes the instruction at the given offset into the code: its text
    // ("%-6s %s" layout) and its length, 0 when nothing matched.
    size_t DecodeInstruction(size_t offset, char* text, size_t textSize);

private:
    struct Argument {
        uint8_t value;
        const char* text;
    };

    bool MatchGroup(uint32_t group, size_t& position, int depth, char* text, size_t textSize);
    bool MatchRule(const uint8_t* pattern, size_t patternSize, const uint8_t* result, size_t resultSize,
                   size_t& position, int depth, char* text, size_t textSize);
    void FormatResult(const uint8_t* result, size_t resultSize, const Argument* arguments,
                      size_t argumentCount, char* text, size_t textSize);
    void FormatArgument(uint8_t kind, uint32_t field, int extension, const Argument* arguments,
                        size_t index, size_t argumentCount, char* out, size_t outSize);
    void FormatAddress(uintptr_t value, const char* number, char* out, size_t outSize);
    size_t DecodeOnce(size_t offset, char* text, size_t textSize);
    void ResetPrefixes();
    void SetVex(uint8_t sourceAndPrefix);
    void VectorName(uint32_t index, char* out, size_t outSize) const;

    const uint8_t* m_code;
    size_t m_count;
    uintptr_t m_address;
    uintptr_t m_faultAddress;

    MappedFile m_file;
    PageBlock m_table;
    uint32_t m_groupCount = 0;
    const uint8_t* m_rules = nullptr;
    size_t m_rulesSize = 0;
    size_t m_appendedOffset = 0;

    SymbolLookup m_lookup = nullptr;
    void* m_lookupContext = nullptr;

    // State of the instruction being decoded.
    bool m_flags[4] = {};
    const char* m_segment = nullptr;
    uint8_t m_rex = 0;
    bool m_rexPresent = false;
    bool m_addressSize32 = false;
    bool m_lock = false;
    int m_vexMap = 0;
    bool m_evex = false;
    // 0 xmm, 1 ymm, 2 zmm.
    int m_vectorWidth = 0;
    uint8_t m_vexSource = 0;
    bool m_evexHighR = false;
    uint8_t m_opmask = 0;
    bool m_zeroing = false;
    size_t m_instructionStart = 0;
    size_t m_end = 0;
    uintptr_t m_instructionEnd = 0;
    bool m_usesEnd = false;

    struct Instruction {
        uint32_t offset;
        uint32_t length;
    };
    Instruction m_instructions[kMaxInstructions] = {};
    size_t m_instructionCount = 0;
};
