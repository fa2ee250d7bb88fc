/*
 * Tests the parts a crash report is made from, inside a healthy process: decoding instruction
 * bytes, wording an exception, listing threads, writing the report file, looking up symbols and
 * probing memory. Most of them write to a text sink, which a string replaces here so that the
 * output can be compared. Symbols and modules come from the running test program itself, so its
 * name, its functions and the line numbers of its scopes are part of the expected results. The
 * thread tests share one process-wide hook, which each sets before a thread registers and clears
 * at its end.
 */
#include "runtime/crash/CrashAnalysis.h"
#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/crash/CrashThreadList.h"
#include "runtime/crash/symbols/DebugInfo.h"
#include "runtime/crash/report/FileTextSink.h"
#include "runtime/crash/symbols/MemoryMap.h"
#include "runtime/crash/symbols/ModuleList.h"
#include "runtime/crash/symbols/VdiFormat.h"
#include "tests/TestHome.h"
#include "tools/vdi/ElfImage.h"
#include "tools/vdi/SymbolNames.h"
#include "tools/vdi/VdiFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Joins the pieces a writer hands over, so that a test compares the whole text however it was
// split into calls.
class StringSink : public TextSink {
public:
    void Write(const char* text) override { m_text += text; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

TEST(CrashAnalysis, ClassifiesIllegalInstructions)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int kind;
    };
    // The prefix decides between kinds for the same opcode: 0F 58 is 4 alone or after F3, but 5
    // after 66 or F2. Kind 0 is the answer for instructions outside these sets and for bytes that
    // end before the opcode.
    const Case cases[] = {
        {{0x0F, 0x0F, 0xC1, 0x9E}, 6},        // 3DNow!
        {{0xDB, 0xE8}, 1},                    // fucomi
        {{0xDF, 0xF7}, 1},                    // fcomip
        {{0xDA, 0xC0}, 1},                    // fcmovb
        {{0x0F, 0x4F, 0xC1}, 1},              // cmovg
        {{0x0F, 0x58, 0xC1}, 4},              // addps
        {{0xF3, 0x0F, 0x58, 0xC1}, 4},        // addss
        {{0x66, 0x0F, 0x58, 0xC1}, 5},        // addpd
        {{0xF2, 0x0F, 0x58, 0xC1}, 5},        // addsd
        {{0x66, 0xF2, 0xF3, 0x0F, 0x10}, 5},  // all three prefixes, in their order
        {{0x0F, 0xC3, 0x07}, 5},              // movnti
        {{0x0F, 0x70, 0xC1, 0x00}, 3},        // pshufw
        {{0x66, 0x0F, 0x70, 0xC1}, 5},        // pshufd
        {{0x0F, 0x60, 0xC1}, 2},              // punpcklbw mm
        {{0x0F, 0xFE, 0xC1}, 2},              // paddd mm
        {{0x66, 0x0F, 0xFE, 0xC1}, 5},        // paddd xmm
        {{0x0F, 0x05}, 0},                    // syscall
        {{0x90, 0x0F, 0x58}, 0},              // not 0F after the prefixes
        {{0x66}, 0},                          // too short to tell
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFaultingInstruction(c.bytes.data(), c.bytes.size()), c.kind)
            << std::hex << int(c.bytes[0]) << " " << (c.bytes.size() > 1 ? int(c.bytes[1]) : -1);
}

TEST(CrashAnalysis, RecognisesTheCallsBeforeAReturnAddress)
{
    struct Case {
        std::vector<uint8_t> before;
        bool call;
    };
    // The bytes end where the return address points, so a call counts only if it fills the last
    // bytes exactly. E8 must stand five from the end, before its four-byte offset. After FF, the
    // middle three bits of the next byte tell calls from jumps: D0 holds 2, a call, while E0 holds
    // 4, a jump. An FF in last place has no such byte and proves nothing.
    const Case cases[] = {
        {{0x90, 0x90, 0xE8, 0x10, 0x20, 0x30, 0x40}, true},   // call rel32
        {{0x90, 0x90, 0x90, 0x90, 0xFF, 0x14, 0x24}, true},   // call [rsp]
        {{0x90, 0xFF, 0x15, 0x10, 0x20, 0x30, 0x40}, true},   // call [rip+disp32]
        {{0x90, 0x90, 0x90, 0x90, 0x90, 0x41, 0xFF}, false},
        {{0x90, 0x90, 0x90, 0x90, 0x41, 0xFF, 0xD3}, true},   // call r11
        {{0x90, 0x90, 0x90, 0x90, 0x90, 0xFF, 0x10}, true},   // call [rax]
        {{0x90, 0x90, 0x90, 0x90, 0xFF, 0x50, 0x08}, true},   // call [rax+8]
        {{0x90, 0xFF, 0x90, 0x00, 0x01, 0x00, 0x00}, true},   // call [rax+disp32]
        {{0x90, 0x90, 0xB8, 0x10, 0x20, 0x30, 0x40}, false},  // mov eax, imm32
        {{0x90, 0x90, 0x90, 0x90, 0x90, 0xFF, 0xE0}, false},  // jmp rax
        {{0xFF, 0xD0}, true},                                 // only two bytes readable
        {{0xD0}, false},
    };
    // A failure prints the second byte from the end. With one byte, size() - 2 wraps round to a
    // huge number, the comparison fails and index 0 is used.
    for (const Case& c : cases)
        EXPECT_EQ(IsCallReturnAddress(c.before.data(), c.before.size()), c.call)
            << std::hex << int(c.before[c.before.size() - 2 < c.before.size() ? c.before.size() - 2 : 0]);
}

TEST(CrashAnalysis, DescribesTheExceptionTheModuleAndTheScopesInnermostFirst)
{
    ModuleList modules;
    ASSERT_TRUE(modules.Build());
    // An address in this program's own code, so the module list resolves it to the test's name.
    const uintptr_t here = reinterpret_cast<uintptr_t>(&ClassifyFaultingInstruction);

    struct Case {
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {kExceptionAccessViolation, "An out-of-bounds memory access (access violation) occurred"},
        {kExceptionBreakpoint, "A stray breakpoint occurred"},
        {kExceptionIntegerDivideByZero, "An integer division by zero occurred"},
        {kExceptionPrivileged, "A privileged instruction or unaligned SSE/SSE2 access occurred"},
        {kExceptionFloatOverflow, "An exception occurred"},
    };
    for (const Case& c : cases) {
        StringSink sink;
        DescribeException({c.code, 0, here, nullptr}, modules, sink);
        EXPECT_EQ(sink.Text(), std::string(c.text) + " in module 'test_runtime_crash'.");
    }

    // An illegal instruction is classified from its bytes.
    static const uint8_t addpd[] = {0x66, 0x0F, 0x58, 0xC1, 0x90, 0x90, 0x90, 0x90};
    StringSink illegal;
    DescribeException({kExceptionIllegalInstruction, 0, reinterpret_cast<uintptr_t>(addpd), nullptr}, modules,
                      illegal);
    // rfind from position 0 can match only at the start, which makes this a prefix check; the rest
    // of the sentence is left open.
    EXPECT_EQ(illegal.Text().rfind("An SSE2 (Pentium 4) instruction not supported by the CPU was executed in ", 0),
              0u)
        << illegal.Text();

    // The record reports the line it is declared on, so this must stay directly above the
    // declaration. The same holds for the inner one.
    const int outerLine = __LINE__ + 1;
    CrashScopeRecord outer("loading the skin");
    StringSink scoped;
    int innerLine = 0;
    {
        innerLine = __LINE__ + 1;
        CrashScopeRecord inner("painting a button");
        // No module holds address 0x10, so the text gives the bare address in its place. The call
        // must come while both records are alive, or the inner scope would be missing.
        DescribeException({kExceptionAccessViolation, 0, 0x10, nullptr}, modules, scoped);
    }
    const std::string expected = "An out-of-bounds memory access (access violation) occurred at 00000010...\r\n"
                                 "...while painting a button (CrashAnalysis_test.cpp:" +
                                 std::to_string(innerLine) +
                                 ")...\r\n...while loading the skin (CrashAnalysis_test.cpp:" +
                                 std::to_string(outerLine) + ").";
    EXPECT_EQ(scoped.Text(), expected);
    // The inner record's end must put the outer one back at the head of the list.
    EXPECT_EQ(CrashContext_Get().scopeHead, &outer);
}

TEST(CrashAnalysis, NamesExceptionCodes)
{
    EXPECT_STREQ(ExceptionName(kExceptionIntegerDivideByZero), "Integer Divide-by-Zero");
    EXPECT_STREQ(ExceptionName(kExceptionFloatStack), "FP Stack Check");
    EXPECT_STREQ(ExceptionName(kExceptionCpp), "Unhandled Microsoft C++ Exception");
    // An unknown code has no name, so callers must be ready for null.
    EXPECT_EQ(ExceptionName(0x12345678), nullptr);
}

TEST(FileTextSink, WritesLinesWithCarriageReturnsAndReplacesTheFileWholeForItsOwnerAlone)
{
    const std::filesystem::path path = quorix::test::Home() / "report.txt";
    {
        std::ofstream old(path);
        old << "an older report";
    }
    FileTextSink sink;
    ASSERT_TRUE(sink.Create(path.c_str()));
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        sink.Printf("line %d\n", i);
        expected += "line " + std::to_string(i) + "\r\n";
    }
    // A line feed that already follows a carriage return gets no second one; only the bare one at
    // the end is expanded.
    sink.Write("kept..\r\n...as it was\n");
    expected += "kept..\r\n...as it was\r\n";
    // The old file stays until the new one is complete.
    std::stringstream before;
    // Read before Close, since Close is what puts the new text in place of the old.
    before << std::ifstream(path).rdbuf();
    EXPECT_EQ(before.str(), "an older report");
    EXPECT_TRUE(sink.Close());
    std::stringstream after;
    // Binary mode keeps the carriage returns under test as they are in the file.
    after << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(after.str(), expected);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    // A report holds the program's memory: only its owner reads it, whoever could read the one before.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    FileTextSink nowhere;
    EXPECT_FALSE(nowhere.Create((quorix::test::Home() / "missing" / "report.txt").c_str()));
    // Close also reports a Create that failed, so a caller that checks only Close still learns of
    // it.
    EXPECT_FALSE(nowhere.Close());
}

// Whatever lies at the temporary's name (a link to another of the user's
// files, a report a killed handler left) stays as it was.
TEST(FileTextSink, NeverWritesThroughWhatLiesAtTheTemporarysName)
{
    namespace fs = std::filesystem;
    const fs::path path = quorix::test::Home() / "crashdump_linked.txt";
    const fs::path victim = quorix::test::Home() / "victim.txt";
    std::ofstream(victim) << "the user's own";
    // Both the plain temporary name and the numbered one after it are taken, so the sink must find
    // another. Opening the link for writing would overwrite the victim.
    fs::create_symlink(victim, path.string() + ".tmp");
    std::ofstream(path.string() + ".1.tmp") << "left behind";

    FileTextSink sink;
    ASSERT_TRUE(sink.Create(path.c_str()));
    sink.Write("report");
    EXPECT_TRUE(sink.Close());
    std::stringstream report, kept, left;
    report << std::ifstream(path).rdbuf();
    kept << std::ifstream(victim).rdbuf();
    left << std::ifstream(path.string() + ".1.tmp").rdbuf();
    EXPECT_EQ(report.str(), "report");
    // The link must not have been moved into the report's place either, which would make the
    // report an alias of the victim.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(kept.str(), "the user's own");
    EXPECT_TRUE(fs::is_symlink(path.string() + ".tmp"));
    EXPECT_EQ(left.str(), "left behind");
    EXPECT_FALSE(fs::exists(path.string() + ".2.tmp"));
}

TEST(CrashThreadList, ListsRegisteredThreadsWithTheirLastSixteenTracePoints)
{
    // Registration reaches the list through this hook, so it must be set before the thread
    // registers.
    CrashContext_SetThreadHook(CrashThreadList::Hook);
    std::thread worker([] {
        CrashContext_RegisterThread("Worker");
        // Four more than the list keeps: of 20 points, the 4 oldest must have dropped out.
        for (int i = 0; i < 20; ++i)
            CrashContext_Trace();
        StringSink sink;
        CrashThreadList::WriteThreadTraces(sink);
        CrashContext_UnregisterThread();
        std::istringstream lines(sink.Text());
        std::string line;
        std::getline(lines, line);
        EXPECT_NE(line.find(" (Worker)"), std::string::npos) << line;
        int count = 0;
        // Trace points are the tab-indented lines after the thread's heading. The first line
        // without a tab ends the count, so another thread's points are not added; an empty line
        // ends it too, as its line[0] is the null character.
        while (std::getline(lines, line) && line[0] == '\t')
            ++count;
        EXPECT_EQ(count, 16);
        // Unregistered, the thread is gone from the list.
        StringSink after;
        CrashThreadList::WriteThreadTraces(after);
        EXPECT_EQ(after.Text().find("(Worker)"), std::string::npos);
    });
    worker.join();
    // A thread that ends without unregistering leaves the list all the same.
    std::thread forgetful([] { CrashContext_RegisterThread("Forgetful"); });
    // The list is read after the join, when the thread has surely ended.
    forgetful.join();
    StringSink after;
    CrashThreadList::WriteThreadTraces(after);
    EXPECT_EQ(after.Text().find("(Forgetful)"), std::string::npos);
    CrashContext_SetThreadHook(nullptr);
}

TEST(CrashThreadList, TracePointsAreListedOldestFirst)
{
    CrashContext_SetThreadHook(CrashThreadList::Hook);
    std::thread worker([] {
        CrashContext_RegisterThread("Tracer");
        const int first = __LINE__ + 1;
        CrashContext_Trace();
        CrashContext_Trace();
        StringSink sink;
        CrashThreadList::WriteThreadTraces(sink);
        CrashContext_UnregisterThread();
        const std::string file = __FILE__;
        const std::string expected = "\t" + file + "(" + std::to_string(first) + ")\n\t" + file + "(" +
                                     std::to_string(first + 1) + ")\n";
        EXPECT_NE(sink.Text().find(" (Tracer)\n" + expected), std::string::npos) << sink.Text();
    });
    worker.join();
    CrashContext_SetThreadHook(nullptr);
}

// Goes the whole way from program to name: the functions and code segments of the running
// executable are packed into a symbol file in memory, which is parsed, moved to the load address
// and asked for names.
TEST(DebugInfo, TheSymbolFileOfARealProgramNamesItsFunctions)
{
    ElfImage image;
    std::string error;
    ASSERT_TRUE(image.Load("/proc/self/exe", error)) << error;
    std::vector<SymbolSegment> segments;
    for (const auto& [start, length] : image.ExecutableSegments())
        segments.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length)});
    std::vector<SymbolFunction> functions;
    std::map<uint64_t, std::string> names;
    for (const ElfImage::Function& function : image.Functions()) {
        functions.push_back({static_cast<uint32_t>(function.address), SymbolNames::Readable(function.name)});
        // emplace keeps the first name when several symbols share an address, which is the one the
        // lookup is expected to give.
        names.emplace(function.address, SymbolNames::Readable(function.name));
    }
    // Guards against a program without symbols, for which the walk below would check next to
    // nothing.
    ASSERT_GT(names.size(), 1000u);
    const std::vector<uint8_t> file = VdiFile::BuildSymbolFile(17528, functions, segments);

    DebugInfo info;
    ASSERT_TRUE(info.ParseDebugInfo(file.data(), file.size()));
    const uintptr_t base = ModuleList::ProgramLoadBase();
    // The file's addresses are relative to the program's start, while lookups use addresses in the
    // running process. Without this step none of the lookups below would match.
    info.Relocate(base);

    char name[1024];
    // The result is the distance from the function's start, so an address 3 bytes in gives 3 and
    // still finds the name.
    EXPECT_EQ(info.LookupSymbol(reinterpret_cast<uintptr_t>(&ClassifyFaultingInstruction) + 3, name, sizeof name), 3);
    EXPECT_STREQ(name, "ClassifyFaultingInstruction");
    // A qualified name goes through the class-name table.
    EXPECT_EQ(info.LookupSymbol(reinterpret_cast<uintptr_t>(&VdiFormat::CheckHeader), name, sizeof name), 0);
    EXPECT_STREQ(name, "VdiFormat::CheckHeader");

    // Every function address (one in 37, to keep the walks short) names
    // the first of its symbols.
    size_t checked = 0;
    // The step is cut to what remains, since advancing past the end is undefined: with 10 entries
    // left it moves 10 and stops at end().
    for (auto at = names.begin(); at != names.end(); std::advance(at, std::min<size_t>(37, std::distance(at, names.end())))) {
        ASSERT_EQ(info.LookupSymbol(base + at->first, name, sizeof name), 0) << at->second;
        // Long template names are cut to the buffer.
        const std::string expected = at->second.empty() ? std::string("(special)") : at->second;
        // The buffer's last byte is the terminator, so of a longer name the first 1023 characters
        // remain.
        EXPECT_EQ(name, expected.substr(0, sizeof name - 1));
        ++checked;
    }
    // More than 1000 names in steps of 37 give at least 28 checks, so a lower count means the walk
    // broke off.
    EXPECT_GT(checked, 20u);
}

}  // namespace

namespace {

TEST(MemoryMap, ReadsWhatIsThereAndRefusesHoles)
{
    const long page = sysconf(_SC_PAGESIZE);
    // Two adjoining pages, the second then closed to all access, give a border at a known address
    // between readable memory and a hole.
    auto* block = static_cast<uint8_t*>(
        mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 0x5A, static_cast<size_t>(page));
    ASSERT_EQ(mprotect(block + page, static_cast<size_t>(page), PROT_NONE), 0);
    const auto start = reinterpret_cast<uintptr_t>(block);

    uint8_t out[16] = {};
    // The last 16 bytes before the border: the read ends exactly where the hole starts and must
    // still succeed.
    EXPECT_TRUE(MemoryMap::Read(start + static_cast<uintptr_t>(page) - 16, out, sizeof out));
    EXPECT_EQ(out[15], 0x5A);
    EXPECT_FALSE(MemoryMap::Read(start + static_cast<uintptr_t>(page) - 8, out, sizeof out));  // runs into the hole
    // A near-null address, as a wild pointer in a crash would hold, must give false and not a
    // second fault.
    EXPECT_FALSE(MemoryMap::Read(16, out, sizeof out));

    MemoryMap map;
    // Loaded after the protection change, so that the map shows the first page as it now is:
    // readable, but not executable.
    ASSERT_TRUE(map.Load());
    EXPECT_TRUE(map.IsExecutable(reinterpret_cast<uintptr_t>(&ClassifyFaultingInstruction)));
    EXPECT_FALSE(map.IsExecutable(start));
    ASSERT_NE(map.Find(start), nullptr);
    EXPECT_TRUE(map.Find(start)->readable);
    munmap(block, static_cast<size_t>(2 * page));
}

}  // namespace
