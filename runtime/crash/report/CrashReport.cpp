/*
 * Gathers the facts of one crash and turns them into text. The constructor only fixes which code
 * bytes to look at; Prepare must run before the writers, because it fills the module list, memory
 * map, code bytes, symbols and instruction list they read from. The section writers take a
 * TextSink, so the same text can go to a file or elsewhere. WriteCrashReport puts the sections
 * together in a file, and Save and SaveAtCrash choose its path.
 */
#include "runtime/crash/report/CrashReport.h"

#include "runtime/crash/CrashAnalysis.h"
#include "runtime/crash/CrashBuild.h"
#include "runtime/crash/CrashPaths.h"
#include "runtime/crash/CrashThreadList.h"
#include "runtime/crash/report/FileTextSink.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/utsname.h>

namespace {

// Rounds the fault down to 32 bytes and goes back 128, so the fault lies at offset 128 to 159 of
// the 256-byte window. A fault at 0x401234 gives 0x401220, then 0x4011A0, which puts it at offset
// 148.
uintptr_t CodeWindowStart(uintptr_t faultAddress)
{
    const uintptr_t rounded = faultAddress & ~static_cast<uintptr_t>(31);
    // Below 128 the subtraction would wrap to the top of the address space, so a jump through a
    // null pointer gets a window starting at 0.
    return rounded < 128 ? 0 : rounded - 128;
}

}  // namespace

// The disassembler is given m_code and m_codeAddress, so both must stay declared before it. The
// bytes are still zeros here; ReadCode fills them before anything is decoded.
CrashReport::CrashReport(const CrashException& exception)
    : m_exception(exception),
      m_codeAddress(CodeWindowStart(exception.address)),
      m_disassembler(m_code, kCodeWindow, m_codeAddress, exception.address)
{
}

void CrashReport::Prepare()
{
    // DescribeException takes the module list, so the list is built first.
    m_modules.Build();
    m_memory.Load();
    if (m_text.Reserve())
        DescribeException(m_exception, m_modules, m_text);
    CrashReportTexts::Copy(m_time, m_fileName);
    ReadCode();
    // LoadSymbols looks for symbols appended to the rule file, so that file is loaded before it.
    // Disassemble comes last because it needs the bytes, the rules and the lookup.
    m_disassembler.LoadDefaultRuleFile();
    LoadSymbols();
    if (HasSymbols())
        m_disassembler.SetSymbolLookup(&CrashReport::Lookup, this);
    m_disassembler.Disassemble();
}

const char* CrashReport::GetCrashText() const
{
    return m_text.IsReserved() ? m_text.GetText() : "[out of memory]";
}

void CrashReport::ReadCode()
{
    // One unreadable page can fail the whole read, and the window is then read again in pieces.
    // Its start is a multiple of 32, so no piece crosses a page boundary.
    if (MemoryMap::Read(m_codeAddress, m_code, kCodeWindow))
        return;
    // Unreadable pieces of the window show as zeros.
    for (size_t piece = 0; piece < kCodeWindow; piece += 32)
        if (!MemoryMap::Read(m_codeAddress + piece, m_code + piece, 32))
            std::memset(m_code + piece, 0, 32);
}

// The first source that loads wins: the symbols appended to the rule file, then each file name in
// the program folder and beside the executable.
void CrashReport::LoadSymbols()
{
    size_t size = 0;
    const uint8_t* appended = m_disassembler.GetAppendedSymbols(&size);
    bool loaded = appended && m_symbols.ParseDebugInfo(appended, size);
    char path[4096];
    for (const char* name : {"Quorix.vdi", "QuorixDbg.vdi"}) {
        if (!loaded && CrashPaths::InProgramFolder(path, sizeof path, name))
            loaded = m_symbols.LoadDebugInfo(path);
        if (!loaded && CrashPaths::BesideExecutable(path, sizeof path, name))
            loaded = m_symbols.LoadDebugInfo(path);
    }
    // Lookups use run-time addresses, so the symbols are shifted to where the program was loaded.
    if (loaded)
        m_symbols.Relocate(ModuleList::ProgramLoadBase());
}

long CrashReport::Lookup(void* self, uintptr_t address, char* name, size_t nameSize)
{
    return static_cast<CrashReport*>(self)->m_symbols.LookupSymbol(address, name, nameSize);
}

void CrashReport::WriteDisassembly(TextSink& sink)
{
    char line[512];
    // GetListingLine moves the cookie itself, so the loop has no step. After the last line of
    // instruction 0 comes 65536, the first line of instruction 1.
    for (uint32_t cookie = 0; m_disassembler.GetListingLine(cookie, line, sizeof line);) {
        sink.Write(line);
        sink.Write("\n");
    }
}

void CrashReport::WriteRegisters(TextSink& sink) const
{
    if (!m_exception.context)
        return;
    const greg_t* registers = m_exception.context->uc_mcontext.gregs;
    auto value = [&](int index) { return static_cast<unsigned long>(registers[index]); };
    // One 64-bit slot packs four 16-bit selectors, from the low end CS, GS, FS and SS.
    // 0x002b000000000033 prints SS as 002b and CS as 0033.
    const unsigned long segments = value(REG_CSGSFS);
    sink.Printf("RAX    = %016lx\n", value(REG_RAX));
    sink.Printf("RBX    = %016lx\n", value(REG_RBX));
    sink.Printf("RCX    = %016lx\n", value(REG_RCX));
    sink.Printf("RDX    = %016lx\n", value(REG_RDX));
    sink.Printf("RBP    = %016lx\n", value(REG_RBP));
    sink.Printf("RSI    = %016lx\n", value(REG_RSI));
    sink.Printf("RDI    = %016lx\n", value(REG_RDI));
    sink.Printf("R8     = %016lx\n", value(REG_R8));
    sink.Printf("R9     = %016lx\n", value(REG_R9));
    sink.Printf("R10    = %016lx\n", value(REG_R10));
    sink.Printf("R11    = %016lx\n", value(REG_R11));
    sink.Printf("R12    = %016lx\n", value(REG_R12));
    sink.Printf("R13    = %016lx\n", value(REG_R13));
    sink.Printf("R14    = %016lx\n", value(REG_R14));
    sink.Printf("R15    = %016lx\n", value(REG_R15));
    sink.Printf("SS:RSP = %04lx:%016lx\n", (segments >> 48) & 0xFFFF, value(REG_RSP));
    sink.Printf("CS:RIP = %04lx:%016lx\n", segments & 0xFFFF, value(REG_RIP));
    sink.Printf("FS     = %04lx\n", (segments >> 32) & 0xFFFF);
    sink.Printf("GS     = %04lx\n", (segments >> 16) & 0xFFFF);
    sink.Printf("EFLAGS = %08lx\n", value(REG_EFL));
    const _libc_fpstate* fpu = m_exception.context->uc_mcontext.fpregs;
    if (!fpu)
        return;
    sink.Printf("FPUCW  = %04x\n", fpu->cwd);
    sink.Printf("FPUTW  = %04x\n", fpu->ftw);
    sink.Write(" \n");
    // MMi is the mantissa of physical register i, which the saved stack
    // holds as ST((i - TOP) mod 8).
    const unsigned top = (fpu->swd >> 11) & 7;
    for (unsigned i = 0; i < 8; ++i) {
        // The unsigned difference may wrap, but the mask still gives the right index: with TOP 6,
        // MM0 is at (0 - 6) & 7 = 2.
        const _libc_fpxreg& reg = fpu->_st[(i - top) & 7];
        const unsigned long high = static_cast<unsigned long>(reg.significand[3]) << 16 | reg.significand[2];
        const unsigned long low = static_cast<unsigned long>(reg.significand[1]) << 16 | reg.significand[0];
        sink.Printf("MM%c    = %08lx%08lx\n", static_cast<char>('0' + i), high, low);
    }
}

void CrashReport::WriteReason(TextSink& sink, bool shortForm) const
{
    const char* name = ExceptionName(m_exception.code);
    const unsigned long code = m_exception.code;
    if (shortForm) {
        if (name)
            sink.Printf("Crash reason: %s\n", name);
        else
            sink.Printf("Crash reason: unknown exception 0x%08lx\n", code);
    } else if (name) {
        sink.Printf("-- Crash reason:\n\n%s\n", name);
    } else {
        sink.Printf("-- Crash reason:\n\nunknown exception 0x%08lx\n", code);
    }
}

// Writes one line if the value can be a code address, and tells the caller whether to count it. A
// stack word must also follow a call instruction, since stacks hold other pointers into code as
// well.
bool CrashReport::WriteCandidate(TextSink& sink, uintptr_t value, bool fromStack)
{
    if (!m_memory.IsExecutable(value))
        return false;
    if (fromStack) {
        // Up to seven bytes before the value, fewer when not all are readable.
        uint8_t before[7];
        size_t count = sizeof before;
        // The bytes are aligned to the end of the buffer, so the one just before the value is
        // always before[6]. With three readable bytes, before[4] to before[6] are tested. The
        // check against count keeps the address from wrapping below 0.
        while (count > 0 && (value < count || !MemoryMap::Read(value - count, before + sizeof before - count, count)))
            --count;
        if (!IsCallReturnAddress(before + sizeof before - count, count))
            return false;
    }
    const unsigned long address = value;
    char name[X86Disassembler::kMaxText];
    if (m_symbols.LookupSymbol(value, name, sizeof name) >= 0) {
        sink.Printf("%08lx: %s()\n", address, name);
    } else if (const ModuleList::Module* module = m_modules.Find(value)) {
        const unsigned long base = module->base;
        Dl_info info{};
        // A symbol starting below the module's base would make the offset printed below wrap, so
        // such a value gets the plain module form.
        if (dladdr(reinterpret_cast<void*>(value), &info) && info.dli_sname && info.dli_saddr &&
            reinterpret_cast<uintptr_t>(info.dli_saddr) >= module->base) {
            const unsigned long exported = reinterpret_cast<uintptr_t>(info.dli_saddr);
            // With base 0x10000, a symbol at 0x11200 and address 0x11234, the brackets show
            // 00010000+1200+34.
            sink.Printf("%08lx: %s!%s [%08lx+%lx+%lx]\n", address, module->name, info.dli_sname, base,
                        exported - base, address - exported);
        } else {
            sink.Printf("%08lx: %s!%08lx\n", address, module->name, address - base);
        }
    } else {
        sink.Printf("%08lx: %08lx\n", address, address);
    }
    return true;
}

// Tests every aligned word instead of following frame pointers, so it also works for code that
// keeps none. Return addresses left over from finished calls can therefore appear too.
void CrashReport::WalkStack(TextSink& sink, uintptr_t stackPointer, int& lines)
{
    const MemoryMap::Range* stack = m_memory.Find(stackPointer);
    if (!stack)
        return;
    for (uintptr_t at = stackPointer; at + sizeof(uintptr_t) <= stack->end && lines < kMaxCallStackLines;
         at += sizeof(uintptr_t)) {
        uintptr_t value = 0;
        if (!MemoryMap::Read(at, &value, sizeof value))
            break;
        if (WriteCandidate(sink, value, true))
            ++lines;
    }
}

void CrashReport::WriteCallStack(TextSink& sink)
{
    if (!HasSymbols()) {
        sink.Write("Could not open debug resource file (Quorix.vdi).\n");
        return;
    }
    // Symbols of another build would put wrong names to the addresses, so a message replaces the
    // call stack.
    if (m_symbols.GetBuildNumber() != kProgramBuildNumber) {
        sink.Printf("Incorrect debug resource file (Quorix.vdi - build %d) -- call stack unavailable.\n",
                    static_cast<int>(m_symbols.GetBuildNumber()));
        return;
    }
    int lines = 0;
    // The faulting address is no return address, so the call test is skipped. Its line counts
    // towards the limit.
    if (WriteCandidate(sink, m_exception.address, false))
        ++lines;
    if (m_exception.context)
        WalkStack(sink, static_cast<uintptr_t>(m_exception.context->uc_mcontext.gregs[REG_RSP]), lines);

    // The other registered threads, held where the crash found them.
    struct Walk {
        CrashReport* report;
        TextSink* sink;
    } walk{this, &sink};
    // The callback captures nothing and gets the report and the sink through the data pointer.
    CrashThreadList::ForEachOther(
        [](const CrashThreadRecord& record, void* data) {
            auto* walk = static_cast<Walk*>(data);
            // The stack of a thread that is still running could change during the walk, so only
            // suspended threads with a noted stack pointer are listed.
            if (!record.suspended.load() || !record.stackPointer)
                return;
            walk->sink->Printf("\nThread %08lx (%s):\n", static_cast<unsigned long>(record.threadId),
                               record.name ? record.name : "unknown");
            // Each thread has its own count, so a long first stack takes no lines from the others.
            int lines = 0;
            walk->report->WalkStack(*walk->sink, record.stackPointer, lines);
        },
        &walk);
}

void CrashReport::WriteOperatingSystem(TextSink& sink) const
{
    utsname system {};
    if (uname(&system) == 0)
        sink.Printf("%s %s (%s) [%s]\n", system.sysname, system.release, system.version, system.machine);
}

bool CrashReport::WriteCrashReport(const char* path)
{
    FileTextSink file;
    if (!file.Create(path))
        return false;
    file.Printf("%s - Crashreport - %s\n", kProductNameVersion, m_time);
    file.Write("================================================================================\n\n");
    file.Printf("-- Build:\n\n%d (release) - %s\n", static_cast<int>(kProgramBuildNumber), kProgramBuildDate);
    file.Write("\n\n-- OS:\n\n");
    WriteOperatingSystem(file);
    file.Write("\n\n-- Disassembly:\n\n");
    WriteDisassembly(file);
    file.Write("\n\n-- CPU registers:\n\n");
    WriteRegisters(file);
    file.Write("\n\n");
    WriteReason(file, false);
    file.Write("\n\n-- Crash context:\n\n");
    file.Write(GetCrashText());
    file.Write("\n\n\n-- Thread traces:\n\n");
    CrashThreadList::WriteThreadTraces(file);
    file.Write("\n\n-- Thread call stack:\n\n");
    WriteCallStack(file);
    file.Write("\n\n-- End of report\n");
    // The sink remembers failed writes and puts the file in place only here, so this result covers
    // all the sections above.
    return file.Close();
}

bool CrashReport::Save(char* path, size_t pathSize)
{
    return CrashPaths::InProgramFolder(path, pathSize, m_fileName) && WriteCrashReport(path);
}

void CrashReport::SaveAtCrash()
{
    char path[sizeof m_savedPath];
    // Save has already tried to write the file, so a full or read-only program folder also leads
    // to the temporary folder. m_savedPath is set only after a success and otherwise stays empty,
    // which GetSavedPath reports as null.
    if (Save(path, sizeof path) ||
        (CrashPaths::InTemporaryFolder(path, sizeof path, m_fileName) && WriteCrashReport(path)))
        std::memcpy(m_savedPath, path, sizeof path);
}
