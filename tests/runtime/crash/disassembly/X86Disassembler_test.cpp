/*
 * Runs machine code through the disassembler and compares the exact text it produces. Single
 * instructions are decoded one at a time, while whole blocks go through Disassemble and then
 * Listing, which collects lines until there are no more. A rule table has to be loaded before
 * either, since the rules decide what the bytes mean: the last test brings a small table of its
 * own, and without a table the listing stays empty.
 */
#include "runtime/crash/disassembly/X86Disassembler.h"
#include "tests/TestHome.h"
#include "tools/vdi/RuleSource.h"
#include "tools/vdi/VdiFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uintptr_t kAddress = 0x401000;

// Decodes one instruction from the start of code; length, if given, receives the number of bytes
// taken, so callers can check that too.
std::string Decode(const std::vector<uint8_t>& code, size_t* length = nullptr)
{
    X86Disassembler disassembler(code.data(), code.size(), kAddress, 0);
    EXPECT_TRUE(disassembler.LoadRuleFile(QUORIX_RULE_FILE));
    char text[X86Disassembler::kMaxText];
    const size_t decoded = disassembler.DecodeInstruction(0, text, sizeof text);
    if (length)
        *length = decoded;
    return text;
}

TEST(X86Disassembler, DecodesInstructionsOfThisPlatform)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // In 4c 8b 44 8d f8 the prefix 4c selects 64 bits and extends register field 0 to r8, 44 asks
    // for a SIB byte and an 8-bit displacement, 8d gives rcx*4 on rbp, and f8 is -8. For 75 fe the
    // target is 401000 + 2 - 2. Mnemonics are padded to six characters and a blank, so those
    // without operands end in blanks.
    const Case cases[] = {
        {{0x55}, "push   rbp"},
        {{0x48, 0x89, 0xe5}, "mov    rbp, rsp"},
        {{0x41, 0x5c}, "pop    r12"},
        {{0x31, 0xc0}, "xor    eax, eax"},
        {{0x66, 0x89, 0x07}, "mov    word ptr [rdi], ax"},
        {{0x88, 0x44, 0x24, 0x0f}, "mov    byte ptr [rsp+0f], al"},
        {{0x40, 0x88, 0xf7}, "mov    dil, sil"},
        {{0x4c, 0x8b, 0x44, 0x8d, 0xf8}, "mov    r8, qword ptr [rbp+rcx*4-08]"},
        {{0x42, 0x8b, 0x04, 0xa0}, "mov    eax, dword ptr [rax+r12*4]"},
        {{0x8b, 0x04, 0x25, 0x10, 0x00, 0x00, 0x00}, "mov    eax, dword ptr [00000010]"},
        {{0x64, 0x48, 0x8b, 0x04, 0x25, 0x28, 0x00, 0x00, 0x00}, "mov    rax, qword ptr fs:[00000028]"},
        {{0x48, 0x83, 0xec, 0x18}, "sub    rsp, +18"},
        {{0x81, 0xfb, 0x00, 0x10, 0x00, 0x00}, "cmp    ebx, 00001000"},
        {{0xc1, 0xe8, 0x05}, "shr    eax, 05"},
        {{0x0f, 0xb6, 0x06}, "movzx  eax, byte ptr [rsi]"},
        {{0x48, 0x63, 0xd0}, "movsxd rdx, eax"},
        {{0x48, 0x98}, "cdqe   "},
        {{0x0f, 0x94, 0xc0}, "sete   al"},
        {{0x0f, 0x4c, 0xc2}, "cmovl  eax, edx"},
        {{0x75, 0xfe}, "jne    00401000"},
        {{0xf0, 0x48, 0x0f, 0xb1, 0x11}, "lock cmpxchg qword ptr [rcx], rdx"},
        {{0xf3, 0x48, 0xab}, "rep    stos [rdi], rax"},
        {{0x66, 0x0f, 0x1f, 0x44, 0x00, 0x00}, "nop    word ptr [rax+rax*1+00]"},
        {{0xf3, 0x0f, 0x1e, 0xfa}, "endbr64 "},
        {{0xf2, 0x0f, 0x10, 0x45, 0xf0}, "movsd  xmm0, qword ptr [rbp-10]"},
        {{0x66, 0x0f, 0xef, 0xc0}, "pxor   xmm0, xmm0"},
        {{0x66, 0x45, 0x0f, 0x6f, 0xc8}, "movdqa xmm9, xmm8"},
        {{0xf2, 0x48, 0x0f, 0x2a, 0xc0}, "cvtsi2sd xmm0, rax"},
        {{0x0f, 0x58, 0xc1}, "addps  xmm0, xmm1"},
        {{0xf2, 0x0f, 0xc2, 0xc1, 0x01}, "cmpltsd xmm0, xmm1"},
        {{0xc5, 0xf8, 0x77}, "vzeroupper "},
        {{0xc5, 0xfe, 0x6f, 0x06}, "vmovdqu ymm0, ymmword ptr [rsi]"},
        {{0xc5, 0xf1, 0xef, 0xc2}, "vpxor  xmm0, xmm1, xmm2"},
        {{0xc4, 0x41, 0x7b, 0x58, 0xc1}, "vaddsd xmm8, xmm0, xmm9"},
        {{0xc4, 0xe2, 0xf0, 0xf2, 0xc3}, "andn   rax, rcx, rbx"},
        // A VEX opcode that looks like a prefix is still the opcode.
        {{0xc5, 0xf1, 0x66, 0xc2}, "vpcmpgtd xmm0, xmm1, xmm2"},
        // AVX-512, as the C library's string functions use it.
        {{0x62, 0xf2, 0x76, 0x49, 0x26, 0xe1}, "vptestnmb k4{k1}, zmm1, zmm1"},
        {{0x62, 0xf3, 0x5d, 0x4a, 0x3f, 0xc1, 0x04}, "vpcmpneqb k0{k2}, zmm4, zmm1"},
        {{0x62, 0xf1, 0xfe, 0x48, 0x6f, 0x01}, "vmovdqu64 zmm0, zmmword ptr [rcx]"},
        {{0x62, 0xa1, 0x7d, 0x20, 0x74, 0x07}, "vpcmpeqb k0, ymm16, ymmword ptr [rdi]"},
        {{0xc5, 0xfb, 0x93, 0xc0}, "kmovd  eax, k0"},
        {{0xdd, 0x45, 0xf8}, "fld    qword ptr [rbp-08]"},
        {{0xde, 0xc9}, "fmulp  st(1), st"},
        {{0xd8, 0x75, 0x08}, "fdiv   dword ptr [rbp+08]"},
        {{0xf7, 0xf9}, "idiv   ecx"},
        {{0xcc}, "int3   "},
        {{0xc4}, "db     c4"},   // no rule knows it: one byte of data
    };
    for (const Case& c : cases) {
        size_t length = 0;
        EXPECT_EQ(Decode(c.bytes, &length), c.text);
        EXPECT_EQ(length, c.bytes.size()) << c.text;
    }
}

// Knows one symbol over the addresses 0x402000 to 0x4020ff. The result is the offset into it; on
// -1 the disassembler prints the bare address.
long FakeLookup(void*, uintptr_t address, char* name, size_t size)
{
    if (address < 0x402000 || address >= 0x402100)
        return -1;
    std::snprintf(name, size, "Target");
    return static_cast<long>(address - 0x402000);
}

TEST(X86Disassembler, NamesBranchAndRipRelativeTargetsFromTheInstructionsEnd)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // Displacements count from the end of the instruction: the first call ends at 401005, and
    // 401005 + ffb = 402000. The mov with an immediate is ten bytes long, so 40100a + ff6 =
    // 402000; counted from the end of the displacement it would be 401ffc, which has no name. The
    // last call reaches 401005, below the symbol.
    const Case cases[] = {
        {{0xe8, 0xfb, 0x0f, 0x00, 0x00}, "call   Target (00402000)"},
        {{0xe9, 0x00, 0x10, 0x00, 0x00}, "jmp    Target+05 (00402005)"},
        {{0x48, 0x8b, 0x05, 0xf9, 0x0f, 0x00, 0x00}, "mov    rax, qword ptr [Target (00402000)]"},
        // The immediate after a RIP-relative operand still counts: the
        // instruction ends after it.
        {{0xc7, 0x05, 0xf6, 0x0f, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
         "mov    dword ptr [Target (00402000)], 00000001"},
        {{0xe8, 0x00, 0x00, 0x00, 0x00}, "call   00401005"},
    };
    for (const Case& c : cases) {
        X86Disassembler disassembler(c.bytes.data(), c.bytes.size(), kAddress, 0);
        ASSERT_TRUE(disassembler.LoadRuleFile(QUORIX_RULE_FILE));
        disassembler.SetSymbolLookup(FakeLookup, nullptr);
        char text[X86Disassembler::kMaxText];
        EXPECT_EQ(disassembler.DecodeInstruction(0, text, sizeof text), c.bytes.size());
        EXPECT_STREQ(text, c.text);
    }
}

std::vector<std::string> Listing(X86Disassembler& disassembler)
{
    std::vector<std::string> lines;
    char line[512];
    // The loop has no step of its own because GetListingLine advances the cookie; a false result
    // ends it.
    for (uint32_t cookie = 0; disassembler.GetListingLine(cookie, line, sizeof line);)
        lines.push_back(line);
    return lines;
}

TEST(X86Disassembler, ListsSevenBytesALineAndMarksTheFault)
{
    // push rbp; movabs rax, imm64 (10 bytes); ret
    const std::vector<uint8_t> code = {0x55, 0x48, 0xb8, 1, 2, 3, 4, 5, 6, 7, 8, 0xc3};
    X86Disassembler disassembler(code.data(), code.size(), kAddress, kAddress + 1);
    ASSERT_TRUE(disassembler.LoadRuleFile(QUORIX_RULE_FILE));
    disassembler.Disassemble();
    EXPECT_EQ(disassembler.GetInstructionCount(), 3u);
    // The movabs takes ten bytes: seven stand on its first line and three on a second one without
    // an address, padded to the same width. Its immediate is stored lowest byte first, so 01 to 08
    // read 0807060504030201. The ret follows at 401001 + a = 40100b.
    const std::vector<std::string> expected = {
        "00401000: 55              push   rbp",
        "00401001: 48b80102030405  movabs rax, 0807060504030201      <-- FAULT",
        "          060708          ",
        "0040100b: c3              ret    ",
    };
    EXPECT_EQ(Listing(disassembler), expected);
}

TEST(X86Disassembler, WithoutARuleTableThereIsNoListing)
{
    const std::vector<uint8_t> code = {0x90, 0x90};
    X86Disassembler disassembler(code.data(), code.size(), kAddress, 0);
    // The load has to fail, so no ia32.vdi may be in Home() yet; the next test writes one under
    // that name.
    EXPECT_FALSE(disassembler.LoadRuleFile((quorix::test::Home() / "ia32.vdi").c_str()));
    disassembler.Disassemble();
    EXPECT_EQ(disassembler.GetInstructionCount(), 0u);
    EXPECT_TRUE(Listing(disassembler).empty());
}

TEST(X86Disassembler, PrefixesFlagsAndGroupsOfAHandWrittenTable)
{
    // The IA-32 argument kinds and template codes, as an old table uses them.
    RuleSource source;
    std::string error;
    // Narrow rules stand before wide ones: ?66 8B before 8B, and the catch-all * last in each
    // group. The condition ?66 takes no number, so * is item 2 in both 8B rules, and @<MOD reads
    // that same byte again as item 3.
    ASSERT_TRUE(source.Parse("group MOD\n"
                             "C0/C0 => {1:e32:lo}\n"
                             "* => {seg}[{1:e32:lo}]\n"
                             "group ROOT\n"
                             "66 => {set66}\n"
                             "64 => {fs}\n"
                             "?66 8B * @<MOD => mov {2:e16:mid}, {3:sub}\n"
                             "8B * @<MOD => mov {2:comb:mid}, {3:sub}\n"
                             "B8 #4 => mov eax, {2:h32}\n"
                             "6A * => push {2:s8}\n"
                             "E8 #4 => call {2:j32}\n"
                             "* => db {1:h8}\n",
                             error))
        << error;
    const std::string path = (quorix::test::Home() / "ia32.vdi").string();
    ASSERT_TRUE(VdiFile::WriteFile(path, VdiFile::BuildRuleFile(source.GetGroups())));

    const std::vector<uint8_t> code = {0x66, 0x8b, 0xc1, 0x64, 0x8b, 0x03, 0xb8, 0x78, 0x56, 0x34, 0x12,
                                       0x6a, 0xff, 0xe8, 0x00, 0x00, 0x00, 0x00, 0x0f};
    X86Disassembler disassembler(code.data(), code.size(), kAddress, 0);
    ASSERT_TRUE(disassembler.LoadRuleFile(path.c_str()));
    disassembler.Disassemble();
    // c1 has both top bits set and matches C0/C0: its low bits, 1, give ecx and its middle bits,
    // 0, give ax. 03 lacks the top bits and becomes fs:[ebx]. Prefix bytes are listed with the
    // instruction they precede. The call ends at 401012, which is also its target.
    const std::vector<std::string> expected = {
        "00401000: 668bc1          mov    ax, ecx",
        "00401003: 648b03          mov    eax, fs:[ebx]",
        "00401006: b878563412      mov    eax, 12345678",
        "0040100b: 6aff            push   -01",
        "0040100d: e800000000      call   00401012",
        "00401012: 0f              db     0f",
    };
    EXPECT_EQ(Listing(disassembler), expected);
}

}  // namespace
