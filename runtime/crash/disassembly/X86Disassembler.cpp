/*
 * Turns machine code into a text listing by interpreting a rule table loaded from a file, so the
 * instruction set knowledge lives mostly in the rules. A table must be loaded first; Disassemble
 * then records where each instruction starts and how long it is, and GetListingLine decodes each
 * one again to produce its text. Decoding runs through MatchGroup and MatchRule, which call each
 * other for nested groups, while FormatResult executes the template of a matched rule. Templates
 * also set prefix state in the object's members, which later patterns and register names depend
 * on.
 */
#include "runtime/crash/disassembly/X86Disassembler.h"

#include "runtime/crash/CrashPaths.h"
#include "runtime/crash/disassembly/RuleTable.h"
#include "runtime/crash/symbols/VdiFormat.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

using VdiFormat::ReadU32;

namespace {

// Room for the expanded rule table.
constexpr size_t kTableSpace = 64 * 1024;
// Nesting of groups: the root runs at depth 0 and a group beyond depth 8 fails to match. MatchRule
// keeps four text buffers on the stack per level, so this also bounds stack use.
constexpr int kMaxDepth = 8;
// Bytes matched beyond this many are still consumed but no longer recorded. An ordinary template
// reference has a five-bit number and so reaches argument 31 at most.
constexpr size_t kMaxArguments = 32;
// The architecture's limit for one instruction, prefixes included.
constexpr size_t kMaxInstructionLength = 15;
constexpr size_t kBytesPerLine = 7;

// Template bytes beyond the literal characters.
constexpr uint8_t kWriteSegment = 224;
// Byte 225 + n selects kSegments[n], so 229 selects fs.
constexpr uint8_t kSetSegmentFirst = 225;
constexpr uint8_t kSetSegmentLast = 230;
// These set m_flags[0] to m_flags[3], which the pattern values 16 to 19 test. SetVex and the REX
// handling fix their meaning: 0 is the 66 prefix, 1 is F3, 2 is F2 and 3 is REX.W.
constexpr uint8_t kSetFlagFirst = 231;
constexpr uint8_t kSetFlagLast = 234;
// x86-64: a REX prefix, given by an argument reference that follows; the
// 32-bit address-size prefix; the lock prefix.
constexpr uint8_t kSetRex = 235;
constexpr uint8_t kSetAddressSize32 = 236;
constexpr uint8_t kSetLock = 237;
// AVX: the payload of a two-byte VEX prefix (one argument reference), of a
// three-byte one (two argument references).
constexpr uint8_t kSetVex2 = 238;
constexpr uint8_t kSetVex3 = 239;
// AVX-512: the three payload bytes of an EVEX prefix; the opmask and
// zeroing of the instruction ("{k1}{z}").
constexpr uint8_t kSetEvex = 240;
constexpr uint8_t kWriteOpmask = 241;

// Pattern tests beyond the IA-32 set: the opcode map a VEX prefix chose
// (0F, 0F 38, 0F 3A), its 256-bit length, the map an EVEX prefix chose and
// its 512-bit length.
constexpr uint8_t kRequireVexMapFirst = 21;
constexpr uint8_t kRequireVexMapLast = 23;
constexpr uint8_t kRequireVexL = 24;
constexpr uint8_t kRequireEvexMapFirst = 25;
constexpr uint8_t kRequireEvexMapLast = 27;
constexpr uint8_t kRequireEvexZ = 28;

// In the order of the template bytes 225 to 230, which differs from the encoding order used by
// kSegmentRegisters.
const char* const kSegments[] = {"cs", "ss", "ds", "es", "fs", "gs"};

// The register tables are indexed by the encoded register number, so their order must not change.
// Entries 8 to 15 are reached through a REX extension bit.
const char* const kRegisters32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
                                    "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
const char* const kRegisters16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di",
                                    "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
const char* const kRegisters8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};
// With a REX prefix, numbers 4 to 7 mean spl to dil instead of ah to bh, hence the separate table.
const char* const kRegisters8Rex[] = {"al", "cl", "dl", "bl", "spl", "bpl", "sil", "dil",
                                      "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};
const char* const kRegisters64[] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                    "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"};
const char* const kMmx[] = {"mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7"};
const char* const kXmm[] = {"xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
                            "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15"};
const char* const kControl[] = {"cr0", "cr1", "cr2", "cr3", "cr4", "cr5", "cr6", "cr7"};
const char* const kDebug[] = {"dr0", "dr1", "dr2", "dr3", "dr4", "dr5", "dr6", "dr7"};
const char* const kSegmentRegisters[] = {"es", "cs", "ss", "ds", "fs", "gs", "?6s", "?7s"};
const char* const kFpu[] = {"st(0)", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"};
const char* const kScales[] = {"1", "2", "4", "8"};

// Argument kinds of the result templates. 1 to 9 and 16 to 27 are the
// IA-32 set; the others carry x86-64: REX-extended registers (the field
// bits 0-2 take REX.B, bits 3-5 take REX.R), the SIB index and RIP-relative
// addresses.
enum Kind : uint8_t {
    // The VEX.vvvv register: a vector register; with the field bits 0-2 a
    // 32/64-bit register; with bits 3-5 or a given field a mask register.
    kRegVexSource = 0,
    kReg32 = 1, kReg16, kReg8, kRegMmx, kRegXmm, kRegControl, kRegDebug, kRegSegment, kRegFpu,
    kRegOperand = 10,   // by operand size: REX.W 64, 0x66 16, else 32 bits
    kRegWide = 11,      // REX.W 64, else 32 bits
    kRegByte = 12,      // byte register, spl..dil and r8b.. with a REX prefix
    kRegXmmRex = 13,    // xmm, ymm or zmm by the vector length; 32 of them with EVEX
    kReg64 = 14,        // 64-bit register
    kRegAddress = 15,   // 64-bit, or 32-bit after the address-size prefix
    kRegCombined = 16, kRegMmxOrXmm, kHex8, kHex16, kHex32, kSubText, kSigned8, kSigned16, kSigned32,
    kBranch8, kBranch16, kBranch32,
    kRipRelative = 28,  // four arguments: signed displacement from the instruction's end
    kSibIndex = 29,     // the whole SIB byte: "+index*scale", nothing without an index
    kRegDword = 30,     // 32-bit register
    kRegWord = 31,      // 16-bit register
};

// Gives "?" for an index outside the table, so a rule that extracts too wide a field yields odd
// text and not a read past the array.
const char* Pick(const char* const* names, size_t count, uint32_t index)
{
    return index < count ? names[index] : "?";
}

template <size_t N>
const char* Pick(const char* const (&names)[N], uint32_t index)
{
    return Pick(names, N, index);
}

// Appends to a bounded text buffer; what does not fit is cut off.
class TextWriter {
public:
    // Terminates at once, so a template that writes nothing leaves an empty string, which
    // DecodeOnce takes as the sign of a prefix.
    TextWriter(char* out, size_t size) : m_out(out), m_size(size) { Terminate(); }

    void Put(char c)
    {
        // Keeps one byte for the terminator; with a size of 0 nothing is ever stored.
        if (m_length + 1 < m_size)
            m_out[m_length++] = c;
        Terminate();
    }

    void Put(const char* text)
    {
        while (*text)
            Put(*text++);
    }

    size_t GetLength() const { return m_length; }

private:
    void Terminate()
    {
        if (m_size)
            m_out[m_length < m_size ? m_length : m_size - 1] = 0;
    }

    char* m_out;
    size_t m_size;
    size_t m_length = 0;
};

}  // namespace

X86Disassembler::X86Disassembler(const uint8_t* code, size_t count, uintptr_t address, uintptr_t faultAddress)
    : m_code(code), m_count(count), m_address(address), m_faultAddress(faultAddress)
{
}

// Tries both folders for the first name before moving to the second. A file that is found but does
// not load does not end the search.
bool X86Disassembler::LoadDefaultRuleFile()
{
    char path[4096];
    for (const char* name : {"ia32.vdi", "Quorix.vdi"}) {
        if (CrashPaths::InProgramFolder(path, sizeof path, name) && LoadRuleFile(path))
            return true;
        if (CrashPaths::BesideExecutable(path, sizeof path, name) && LoadRuleFile(path))
            return true;
    }
    return false;
}

// On success the file stays open, because m_rules keeps pointing into its data for
// GetAppendedSymbols.
bool X86Disassembler::LoadRuleFile(const char* path)
{
    m_file.Close();
    if (m_file.Open(path) && LoadRuleTable(m_file.GetData(), m_file.GetSize()))
        return true;
    m_file.Close();
    return false;
}

// The layout after the 64-byte header is the compressed size at 64, the expanded size at 68, the
// compressed rules from 72 and then any appended symbols. The rules are expanded into m_table, but
// m_rules keeps the caller's pointer, so data must outlive its use here.
bool X86Disassembler::LoadRuleTable(const uint8_t* data, size_t size)
{
    m_groupCount = 0;
    m_rules = nullptr;
    m_rulesSize = 0;
    m_appendedOffset = 0;
    // The test for 72 bytes guards the two size fields and keeps size - 72 below from wrapping
    // round.
    if (VdiFormat::CheckHeader(data, size, VdiFormat::kRulesMagic) && size >= 72) {
        const uint32_t compressedSize = ReadU32(data + 64);
        const uint32_t expandedSize = ReadU32(data + 68);
        uint32_t groups = 0;
        // The whole kTableSpace is reserved whatever the expanded size, because MatchGroup checks
        // its reads against that constant.
        if (compressedSize <= size - 72 && expandedSize <= kTableSpace && m_table.Reserve(kTableSpace) &&
            RuleTable::Expand(data + 72, compressedSize, expandedSize, m_table.GetData(), kTableSpace,
                              &groups)) {
            m_groupCount = groups;
            m_rules = data;
            m_rulesSize = size;
            m_appendedOffset = 72 + compressedSize;
            return true;
        }
    }
    m_table.Free();
    return false;
}

// Returns what follows the compressed rules: with 1000 compressed bytes, everything from offset
// 1072. The pointer leads into the loaded data and is not a copy. Null and a size of 0 mean there
// is nothing there.
const uint8_t* X86Disassembler::GetAppendedSymbols(size_t* size) const
{
    if (!HasRuleTable() || m_appendedOffset >= m_rulesSize) {
        *size = 0;
        return nullptr;
    }
    *size = m_rulesSize - m_appendedOffset;
    return m_rules + m_appendedOffset;
}

// FormatAddress expects the lookup to fill in a name and return the offset from it, or a negative
// number if the address has no name. It can also be asked about a provisional branch target during
// the first decoding pass.
void X86Disassembler::SetSymbolLookup(SymbolLookup lookup, void* context)
{
    m_lookup = lookup;
    m_lookupContext = context;
}

// Runs at the start of each DecodeOnce, so that neither the previous instruction nor the first
// pass over the same one leaves prefixes behind. New prefix state has to be cleared here too.
void X86Disassembler::ResetPrefixes()
{
    for (bool& flag : m_flags)
        flag = false;
    m_segment = nullptr;
    m_rex = 0;
    m_rexPresent = false;
    m_addressSize32 = false;
    m_lock = false;
    m_vexMap = 0;
    m_evex = false;
    m_vectorWidth = 0;
    m_vexSource = 0;
    m_evexHighR = false;
    m_opmask = 0;
    m_zeroing = false;
}

// Decodes the byte shared by all VEX forms and EVEX: the source register inverted in bits 3-6, the
// length in bit 2 and the implied prefix in bits 0-1. For example, 0x75 gives register 1, ymm and
// flag 0, as if a 66 prefix had been seen.
void X86Disassembler::SetVex(uint8_t sourceAndPrefix)
{
    m_vexSource = (~sourceAndPrefix >> 3) & 15;
    m_vectorWidth = (sourceAndPrefix & 4) ? 1 : 0;
    // The implied prefix: none, 66, F3, F2.
    const int prefix = sourceAndPrefix & 3;
    if (prefix)
        m_flags[prefix == 1 ? 0 : prefix == 2 ? 1 : 2] = true;
}

void X86Disassembler::VectorName(uint32_t index, char* out, size_t outSize) const
{
    static const char* const widths[] = {"xmm", "ymm", "zmm", "?mm"};
    std::snprintf(out, outSize, "%s%u", widths[m_vectorWidth & 3], index);
}

// Tries the group's rules in table order and stops at the first match, so a specific rule has to
// precede a general one. Group 0 is the root and the others count from 1, which makes m_groupCount
// itself a valid number.
bool X86Disassembler::MatchGroup(uint32_t group, size_t& position, int depth, char* text, size_t textSize)
{
    if (group > m_groupCount || depth > kMaxDepth)
        return false;
    const uint8_t* table = m_table.GetData();
    size_t at = ReadU32(table + group * 4);
    for (;;) {
        // The expanded table was checked to end every group with two zero
        // bytes, and each rule's lengths to lie inside it.
        if (at + 2 > kTableSpace)
            return false;
        // An empty pattern alone does not end the group; the result length must be zero as well. A
        // rule with an empty pattern and a result therefore matches without consuming anything.
        const uint8_t patternSize = table[at];
        if (patternSize == 0 && table[at + 1] == 0)
            return false;
        const uint8_t* pattern = table + at + 1;
        at += 1 + patternSize;
        if (at + 1 > kTableSpace)
            return false;
        const uint8_t resultSize = table[at];
        const uint8_t* result = table + at + 1;
        at += 1 + resultSize;
        if (at > kTableSpace)
            return false;
        // MatchRule advances the position even when it fails halfway, so each rule gets a copy and
        // the caller's position moves only on a match.
        size_t tried = position;
        if (MatchRule(pattern, patternSize, result, resultSize, tried, depth, text, textSize)) {
            position = tried;
            return true;
        }
    }
}

// Walks the pattern pairs from left to right. Bytes consumed and nested groups become arguments,
// which the template refers to by number from 1. The text is written only after the whole pattern
// has matched.
bool X86Disassembler::MatchRule(const uint8_t* pattern, size_t patternSize, const uint8_t* result,
                                size_t resultSize, size_t& position, int depth, char* text, size_t textSize)
{
    Argument arguments[kMaxArguments];
    size_t argumentCount = 0;
    // Arguments point into these buffers, so they must live until FormatResult has returned. A
    // fifth nested group makes the rule fail.
    char subTexts[4][kMaxText];
    size_t subCount = 0;

    auto take = [&](uint8_t value) {
        if (argumentCount < kMaxArguments)
            arguments[argumentCount++] = {value, ""};
    };

    for (size_t i = 0; i < patternSize; i += 2) {
        if (i + 1 >= patternSize)
            return false;
        const uint8_t value = pattern[i];
        const uint8_t control = pattern[i + 1];
        if (control != 0) {
            // With a nonzero control byte, the code byte is masked and compared: value 0xB8 with
            // control 0xF8 accepts B8 to BF. The unmasked byte is recorded, so the template can
            // still extract the register from its low bits.
            if (position >= m_end || (m_code[position] & control) != value)
                return false;
            take(m_code[position++]);
        } else if (value == 0) {
            if (position >= m_end)
                return false;
            take(m_code[position++]);
        } else if (value <= 15) {
            // Values 1 to 15 take that many bytes of any content, one argument each, as for an
            // immediate or a displacement.
            if (position + value > m_end)
                return false;
            for (uint8_t n = 0; n < value; ++n)
                take(m_code[position++]);
        } else if (value <= 19) {
            // Conditions such as this consume no code and add no argument, so they do not shift
            // the argument numbers.
            if (!m_flags[value - 16])
                return false;
        } else if (value == 20) {
            if (m_segment)
                return false;
        } else if (value >= kRequireVexMapFirst && value <= kRequireVexMapLast) {
            // Value 21 asks for map 1, 22 for map 2 and 23 for map 3. The EVEX test keeps these
            // rules apart from those using 25 to 27, since both kinds of prefix store their map in
            // m_vexMap.
            if (m_evex || m_vexMap != value - kRequireVexMapFirst + 1)
                return false;
        } else if (value == kRequireVexL) {
            if (m_vectorWidth != 1)
                return false;
        } else if (value >= kRequireEvexMapFirst && value <= kRequireEvexMapLast) {
            if (!m_evex || m_vexMap != value - kRequireEvexMapFirst + 1)
                return false;
        } else if (value == kRequireEvexZ) {
            if (m_vectorWidth != 2)
                return false;
        } else if (value >= 128) {
            if (subCount == 4)
                return false;
            size_t start = position;
            // Bit 64 starts the nested group one byte back, so that it can read again a byte this
            // rule has already matched. For example, value 0xC5 runs group 6 (5 + 1) from the
            // previous byte. The check keeps it from stepping before the instruction.
            if ((value & 64) && start > m_instructionStart)
                --start;
            const uint8_t first = start < m_end ? m_code[start] : uint8_t{0};
            char* sub = subTexts[subCount++];
            if (!MatchGroup((value & 63) + 1u, start, depth + 1, sub, kMaxText))
                return false;
            // The argument carries both the group's text and its first byte. One ModRM argument
            // can thus supply the operand text and, through its bits 3-5, the other register.
            if (argumentCount < kMaxArguments)
                arguments[argumentCount++] = {first, sub};
            position = start;
        } else {
            return false;
        }
    }
    // Nested groups have already formatted their text by now, so prefix state set by this template
    // affects what is matched later and not those texts.
    FormatResult(result, resultSize, arguments, argumentCount, text, textSize);
    return true;
}

// Interprets the template byte by byte: literal characters, state setters that write nothing, and
// argument references. A template that breaks off inside a reference ends the output there,
// keeping the text written so far.
void X86Disassembler::FormatResult(const uint8_t* result, size_t resultSize, const Argument* arguments,
                                   size_t argumentCount, char* text, size_t textSize)
{
    TextWriter out(text, textSize);
    for (size_t i = 0; i < resultSize; ++i) {
        const uint8_t c = result[i];
        // Literals are 32 to 127 and 160 to 223. The gap from 129 to 159 holds argument references
        // that write a blank first, and 224 upwards holds the special bytes.
        if (c <= 223 && (c & 127) >= 32) {
            out.Put(static_cast<char>(c));
        } else if (c == kWriteSegment) {
            if (m_segment) {
                out.Put(m_segment);
                out.Put(':');
            }
        } else if (c >= kSetSegmentFirst && c <= kSetSegmentLast) {
            m_segment = kSegments[c - kSetSegmentFirst];
        } else if (c >= kSetFlagFirst && c <= kSetFlagLast) {
            m_flags[c - kSetFlagFirst] = true;
        } else if (c == kSetRex) {
            if (++i >= resultSize)
                return;
            const uint8_t k = result[i];
            if (k >= 1 && k <= argumentCount) {
                // Keeps W, R, X and B as bits 3 to 0. A plain 0x40 leaves all four clear, yet
                // m_rexPresent must still be set because it switches the byte registers to spl to
                // dil.
                m_rex = arguments[k - 1].value & 15;
                m_rexPresent = true;
                // REX.W is the fourth prefix flag, so that patterns can test it.
                m_flags[3] = (m_rex & 8) != 0;
            }
        } else if (c == kSetVex2) {
            if (++i >= resultSize)
                return;
            const uint8_t k = result[i];
            if (k >= 1 && k <= argumentCount) {
                const uint8_t payload = arguments[k - 1].value;
                // The two-byte form carries just R, inverted in bit 7, and implies map 0F. R is
                // stored as bit 2, its place in a REX prefix, so that register extraction need not
                // know which prefix supplied it.
                m_rex = (payload & 0x80) ? 0 : 4;
                m_vexMap = 1;
                SetVex(payload);
            }
        } else if (c == kSetVex3) {
            if (i + 2 >= resultSize)
                return;
            const uint8_t k = result[++i];
            const uint8_t j = result[++i];
            if (k >= 1 && k <= argumentCount && j >= 1 && j <= argumentCount) {
                // A first byte of 0x61 has R clear and X and B set, which after inversion gives an
                // m_rex of 4 with map 1. W comes from the second byte and is not inverted.
                const uint8_t first = arguments[k - 1].value;
                const uint8_t second = arguments[j - 1].value;
                // R, X and B are stored inverted.
                m_rex = static_cast<uint8_t>((~first >> 5) & 7) | (second & 0x80 ? 8 : 0);
                m_flags[3] = (second & 0x80) != 0;
                m_vexMap = first & 0x1F;
                SetVex(second);
            }
        } else if (c == kSetEvex) {
            if (i + 3 >= resultSize)
                return;
            const uint8_t k0 = result[++i], k1 = result[++i], k2 = result[++i];
            if (k0 >= 1 && k0 <= argumentCount && k1 >= 1 && k1 <= argumentCount && k2 >= 1 && k2 <= argumentCount) {
                const uint8_t first = arguments[k0 - 1].value;
                const uint8_t second = arguments[k1 - 1].value;
                const uint8_t third = arguments[k2 - 1].value;
                // R, X, B, R' and V' are stored inverted.
                m_rex = static_cast<uint8_t>((~first >> 5) & 7) | (second & 0x80 ? 8 : 0);
                m_flags[3] = (second & 0x80) != 0;
                m_evexHighR = !(first & 0x10);
                m_vexMap = first & 7;
                m_evex = true;
                // Must come before the next two assignments: SetVex overwrites the source register
                // and the width, and the third byte then adds the fifth register bit and supplies
                // the real length. Source 5 with V' stored as 0 becomes 21.
                SetVex(second);
                m_vexSource |= (third & 8) ? 0 : 16;
                m_vectorWidth = (third >> 5) & 3;
                m_opmask = third & 7;
                m_zeroing = (third & 0x80) != 0;
            }
        } else if (c == kWriteOpmask) {
            // Opmask 0 means that the instruction is not masked, so nothing is written for it.
            if (m_opmask) {
                char mask[8];
                std::snprintf(mask, sizeof mask, "{k%u}", m_opmask);
                out.Put(mask);
            }
            if (m_zeroing)
                out.Put("{z}");
        } else if (c == kSetAddressSize32) {
            m_addressSize32 = true;
        } else if (c == kSetLock) {
            m_lock = true;
        } else if ((c & 127) >= 1 && (c & 127) <= 31) {
            // Argument k; kind 0 needs no argument's value, but is written
            // as a reference like the others.
            if (i + 1 >= resultSize)
                return;
            // The low five bits are the argument number, so both 0x01 and 0x81 name argument 1.
            // The next byte holds the kind in bits 0-4 and the field selector in bits 5-7.
            const size_t k = c & 31;
            const uint8_t specifier = result[++i];
            const int selector = specifier >> 5;
            uint8_t further = 0;
            if (selector >= 3) {
                if (i + 1 >= resultSize)
                    return;
                // Must be read before any early continue, or this byte would be taken for the next
                // template byte. Its low four bits are the shift and its high four the width: 0x26
                // takes two bits from bit 6, so a value of 0xC0 gives 3.
                further = result[++i];
            }
            if (c & 128)
                out.Put(' ');
            if ((specifier & 31) == kRegVexSource && selector <= 1) {
                char name[16];
                if (selector == 1)
                    std::snprintf(name, sizeof name, "%s", Pick(m_flags[3] ? kRegisters64 : kRegisters32, m_vexSource & 15));
                else
                    VectorName(m_vexSource, name, sizeof name);
                out.Put(name);
                continue;
            }
            if (k > argumentCount) {
                out.Put('?');
                continue;
            }
            const uint8_t value = arguments[k - 1].value;
            uint32_t field = value;
            int extension = 0;
            // Selector 1 takes bits 0-2 with REX.B and selector 2 takes bits 3-5 with REX.R.
            // Selector 0 keeps the whole byte, and a field given by shift and width gets no
            // extension.
            if (selector == 1) {
                field = value & 7;
                extension = m_rex & 1;
            } else if (selector == 2) {
                field = (value >> 3) & 7;
                extension = (m_rex >> 2) & 1;
            } else if (selector >= 3) {
                const int shift = further & 15;
                const int width = further >> 4;
                field = (value >> shift) & ((1u << width) - 1);
            }
            char piece[kMaxText];
            if ((specifier & 31) == kRegVexSource) {
                std::snprintf(piece, sizeof piece, "k%u", field & 7);
            } else {
                // EVEX reaches 32 vector registers: R' above REX.R, X above REX.B.
                int high = 0;
                // This bit becomes bit 4 of the register number, with the REX extension as bit 3.
                // Field 1 with both R' and R set gives 1 + 16 + 8, register 25.
                if (m_evex && (specifier & 31) == kRegXmmRex)
                    high = selector == 2 ? m_evexHighR : selector == 1 ? (m_rex >> 1) & 1 : 0;
                FormatArgument(specifier & 31, field | static_cast<uint32_t>(high) << 4, extension, arguments, k - 1,
                               argumentCount, piece, sizeof piece);
            }
            out.Put(piece);
        }
    }
}

// Writes the number alone if there is no name for it, the name and number at offset 0, and
// otherwise something like "name+12 (number)" with a hexadecimal offset. Zero is never looked up.
void X86Disassembler::FormatAddress(uintptr_t value, const char* number, char* out, size_t outSize)
{
    char name[kMaxText];
    const long offset = value != 0 && m_lookup ? m_lookup(m_lookupContext, value, name, sizeof name) : -1;
    if (offset > 0)
        std::snprintf(out, outSize, "%s+%02lx (%s)", name, offset, number);
    else if (offset == 0)
        std::snprintf(out, outSize, "%s (%s)", name, number);
    else
        std::snprintf(out, outSize, "%s", number);
}

// Writes one argument according to its kind. Kinds that span several bytes start at the referenced
// argument and read on from there, which is why the whole argument list is passed in.
void X86Disassembler::FormatArgument(uint8_t kind, uint32_t field, int extension, const Argument* arguments,
                                     size_t index, size_t argumentCount, char* out, size_t outSize)
{
    // REX-aware kinds use this number: field 3 with the extension set is 11, so r11d and not ebx.
    // The IA-32 kinds use the plain field.
    const uint32_t wide = field | static_cast<uint32_t>(extension) << 3;
    // The little-endian number of the given arguments from this one on.
    auto number = [&](size_t bytes) -> uint32_t {
        uint32_t result = 0;
        for (size_t n = 0; n < bytes; ++n)
            if (index + n < argumentCount)
                result |= static_cast<uint32_t>(arguments[index + n].value) << (8 * n);
        return result;
    };
    auto branch = [&](int64_t displacement) {
        // Tells DecodeInstruction that the text depends on the instruction's end, so that it
        // decodes a second time with the right value.
        m_usesEnd = true;
        const uintptr_t target = m_instructionEnd + static_cast<uintptr_t>(displacement);
        char text[32];
        std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(target));
        FormatAddress(target, text, out, outSize);
    };
    auto signedNumber = [&](int64_t value, const char* format) {
        const unsigned long magnitude = static_cast<unsigned long>(value < 0 ? -value : value);
        std::snprintf(out, outSize, format, value < 0 ? '-' : '+', magnitude);
    };

    const char* name = nullptr;
    switch (kind) {
    case kReg32: name = Pick(kRegisters32, field & 7); break;
    case kReg16: name = Pick(kRegisters16, field & 7); break;
    case kReg8: name = Pick(kRegisters8, field); break;
    case kRegMmx: name = Pick(kMmx, field); break;
    case kRegXmm: name = Pick(kXmm, field & 7); break;
    case kRegControl: name = Pick(kControl, field); break;
    case kRegDebug: name = Pick(kDebug, field); break;
    case kRegSegment: name = Pick(kSegmentRegisters, field); break;
    case kRegFpu: name = Pick(kFpu, field); break;
    case kRegOperand:
        name = m_flags[3] ? Pick(kRegisters64, wide) : m_flags[0] ? Pick(kRegisters16, wide) : Pick(kRegisters32, wide);
        break;
    case kRegWide: name = m_flags[3] ? Pick(kRegisters64, wide) : Pick(kRegisters32, wide); break;
    case kRegByte: name = m_rexPresent ? Pick(kRegisters8Rex, wide) : Pick(kRegisters8, field); break;
    case kRegXmmRex: VectorName(wide, out, outSize); return;
    case kReg64: name = Pick(kRegisters64, wide); break;
    case kRegAddress: name = m_addressSize32 ? Pick(kRegisters32, wide) : Pick(kRegisters64, wide); break;
    case kRegDword: name = Pick(kRegisters32, wide); break;
    case kRegWord: name = Pick(kRegisters16, wide); break;
    case kRegCombined: {
        // The field counts through four tables of eight: 32-bit, 16-bit, 8-bit and mmx registers.
        // Field 25, for instance, is mm1.
        const char* combined = field < 8    ? Pick(kRegisters32, field)
                               : field < 16 ? Pick(kRegisters16, field - 8)
                               : field < 24 ? Pick(kRegisters8, field - 16)
                                            : Pick(kMmx, field - 24);
        name = m_flags[0] && combined[0] && combined[1] ? combined + 1 : combined;
        break;
    }
    case kRegMmxOrXmm: name = m_flags[0] ? Pick(kXmm, field & 7) : Pick(kMmx, field & 7); break;
    case kHex8: std::snprintf(out, outSize, "%02x", field); return;
    case kHex16: std::snprintf(out, outSize, "%02x%02x", number(2) >> 8, number(2) & 0xFF); return;
    case kHex32: {
        const uint32_t value = number(4);
        char text[32];
        std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
        FormatAddress(value, text, out, outSize);
        return;
    }
    case kSubText: std::snprintf(out, outSize, "%s", arguments[index].text); return;
    // The cast makes the byte signed, so 0xF8 is written as "-08" and 0x08 as "+08".
    case kSigned8: signedNumber(static_cast<int8_t>(field), "%c%02lx"); return;
    case kSigned16: signedNumber(static_cast<int16_t>(number(2)), "%c%02lx"); return;
    case kSigned32: {
        const int32_t value = static_cast<int32_t>(number(4));
        char text[32];
        // Negating as unsigned keeps the smallest 32-bit value well defined. The sign-extended
        // value is then looked up as an address, since a displacement may itself point at a
        // symbol.
        const unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(static_cast<int64_t>(value))
                                                  : static_cast<unsigned long>(value);
        std::snprintf(text, sizeof text, "%c%02lx", value < 0 ? '-' : '+', magnitude);
        FormatAddress(static_cast<uintptr_t>(static_cast<int64_t>(value)), text, out, outSize);
        return;
    }
    case kBranch8: branch(static_cast<int8_t>(field)); return;
    case kBranch16: branch(static_cast<int16_t>(number(2))); return;
    case kBranch32: branch(static_cast<int32_t>(number(4))); return;
    case kRipRelative: branch(static_cast<int32_t>(number(4))); return;
    case kSibIndex: {
        const uint32_t indexRegister = ((field >> 3) & 7) | ((m_rex & 2) ? 8u : 0u);
        // Index 4 means no index, but it is tested after adding REX.X, because number 12 is r12, a
        // valid index. A SIB byte of 0x8B without REX.X gives "+rcx*4".
        if (indexRegister == 4) {
            *out = 0;
            return;
        }
        std::snprintf(out, outSize, "+%s*%s",
                      m_addressSize32 ? Pick(kRegisters32, indexRegister) : Pick(kRegisters64, indexRegister),
                      kScales[(field >> 6) & 3]);
        return;
    }
    default: name = "?"; break;
    }
    std::snprintf(out, outSize, "%s", name);
}

// Applies the root group repeatedly. A match with empty text is a prefix that has merely set
// state, so matching continues behind it; the first text that is not empty completes the
// instruction. The returned length includes the prefixes, and 0 means no match. The offset must
// not exceed m_count.
size_t X86Disassembler::DecodeOnce(size_t offset, char* text, size_t textSize)
{
    ResetPrefixes();
    m_instructionStart = offset;
    m_end = m_count - offset > kMaxInstructionLength ? offset + kMaxInstructionLength : m_count;
    size_t position = offset;
    char piece[kMaxText];
    for (;;) {
        size_t at = position;
        // A rule that consumes nothing would match again for ever.
        if (!MatchGroup(0, at, 0, piece, sizeof piece) || at == position)
            return 0;
        position = at;
        if (piece[0])
            break;
    }
    // Splits at the first blank to pad the mnemonic to six columns, which lines up the operands.
    const char* blank = std::strchr(piece, ' ');
    const int mnemonicLength = blank ? static_cast<int>(blank - piece) : static_cast<int>(std::strlen(piece));
    std::snprintf(text, textSize, "%s%-6.*s %s", m_lock ? "lock " : "", mnemonicLength, piece,
                  blank ? blank + 1 : "");
    return position - offset;
}

size_t X86Disassembler::DecodeInstruction(size_t offset, char* text, size_t textSize)
{
    if (!HasRuleTable() || offset >= m_count)
        return 0;
    // A provisional end for the first pass. A two-byte jump at 0x1000 with displacement -2 first
    // gets the target 0xFFE; the second pass uses 0x1002 as the end and gets 0x1000, the jump
    // itself.
    m_instructionEnd = m_address + offset;
    const size_t length = DecodeOnce(offset, text, textSize);
    // Branch targets count from the instruction's end, which is known only
    // once the instruction has been matched whole.
    if (length && m_usesEnd) {
        m_instructionEnd = m_address + offset + length;
        DecodeOnce(offset, text, textSize);
    }
    return length;
}

// Stores offsets and lengths and discards the text. A byte that no rule matches counts as an
// instruction of length 1, so decoding resumes at the next byte and the loop advances every time.
void X86Disassembler::Disassemble()
{
    m_instructionCount = 0;
    if (!HasRuleTable())
        return;
    char text[kMaxText];
    size_t offset = 0;
    while (offset < m_count && m_instructionCount < kMaxInstructions) {
        size_t length = DecodeInstruction(offset, text, sizeof text);
        if (length == 0)
            length = 1;
        m_instructions[m_instructionCount++] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
        offset += length;
    }
}

size_t X86Disassembler::GetLineCount(size_t instruction) const
{
    if (instruction >= m_instructionCount)
        return 0;
    // Rounds up: 7 bytes need one line, 8 need two and 15 need three.
    return (m_instructions[instruction].length + kBytesPerLine - 1) / kBytesPerLine;
}

// True only if the fault address is exactly the instruction's start; an address inside it marks
// nothing.
bool X86Disassembler::IsFaultInstruction(size_t instruction) const
{
    return instruction < m_instructionCount && m_address + m_instructions[instruction].offset == m_faultAddress;
}

// Writes one line and moves the cookie to the next; start with 0 and repeat until it returns
// false. The high 16 bits are the instruction and the low 16 its line, so 0x20001 is the second
// line of instruction 2. The instruction count must stay below 65536, or the cookie would wrap to
// 0 and the listing start over.
bool X86Disassembler::GetListingLine(uint32_t& cookie, char* line, size_t lineSize)
{
    const size_t index = cookie >> 16;
    const size_t lineInInstruction = cookie & 0xFFFF;
    if (index >= m_instructionCount)
        return false;
    const Instruction& instruction = m_instructions[index];
    const size_t lineCount = GetLineCount(index);
    if (lineInInstruction >= lineCount)
        return false;

    const uintptr_t address = m_address + instruction.offset;
    char head[32];
    // The length is kept so that continuation lines can be indented by the same width, even when
    // an address takes more than eight digits.
    const int headLength = std::snprintf(head, sizeof head, "%08lx: ", static_cast<unsigned long>(address));
    TextWriter out(line, lineSize);
    if (lineInInstruction == 0)
        out.Put(head);
    else
        for (int i = 0; i < headLength; ++i)
            out.Put(' ');
    for (size_t i = 0; i < kBytesPerLine; ++i) {
        const size_t at = lineInInstruction * kBytesPerLine + i;
        // Two blanks stand in for a missing byte, which keeps the text column in place after short
        // instructions.
        char hex[4] = "  ";
        if (at < instruction.length)
            std::snprintf(hex, sizeof hex, "%02x", m_code[instruction.offset + at]);
        out.Put(hex);
    }
    out.Put("  ");
    if (lineInInstruction == 0) {
        char text[kMaxText];
        // Decoding fails here for the single bytes that Disassemble stepped over, and they are
        // listed as data.
        if (!DecodeInstruction(instruction.offset, text, sizeof text))
            std::snprintf(text, sizeof text, "%-6s %02x", "db", m_code[instruction.offset]);
        out.Put(text);
        if (IsFaultInstruction(index))
            out.Put("      <-- FAULT");
    }
    cookie = lineInInstruction + 1 < lineCount ? cookie + 1 : static_cast<uint32_t>((index + 1) << 16);
    return true;
}
