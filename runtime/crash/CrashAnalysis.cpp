/*
 * Turns a recorded crash into readable text. DescribeException picks a sentence by exception code,
 * adds the module or raw address, and appends the linked scope records from the crash context. For
 * an illegal instruction it reads the bytes at the fault and lets ClassifyFaultingInstruction
 * choose the wording. ExceptionName supplies short titles, and IsCallReturnAddress judges from the
 * preceding bytes whether an address could follow a call.
 */
#include "runtime/crash/CrashAnalysis.h"

#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/crash/symbols/MemoryMap.h"

#include <csignal>
#include <cstring>

namespace {

// Indexed by the result of ClassifyFaultingInstruction, 0 to 6, so the order here and the numbers
// returned there must change together.
const char* const kIllegalInstructionTexts[] = {
    "An instruction not supported by the CPU was executed",
    "A Pentium Pro instruction not supported by the CPU was executed",
    "An MMX instruction not supported by the CPU was executed",
    "An integer SSE (Pentium III/Athlon) instruction not supported by the CPU was executed",
    "A floating-point SSE (Pentium III) instruction not supported by the CPU was executed",
    "An SSE2 (Pentium 4) instruction not supported by the CPU was executed",
    "A 3DNow! (K6/Athlon) instruction not supported by the CPU was executed",
};

// Pairs of first and last opcode, both inclusive, closed by a 0; a pair of equal values stands for
// a single opcode.
const uint8_t kSseFloat[] = {0x10, 0x1F, 0x28, 0x2F, 0x50, 0x5F, 0xC2, 0xC2, 0xAE, 0xAE, 0};
const uint8_t kSseInteger[] = {0x70, 0x70, 0xC4, 0xC6, 0xD7, 0xD7, 0xDA, 0xDA, 0xDE, 0xDE, 0xE0, 0xE0,
                               0xE3, 0xE4, 0xE7, 0xE7, 0xEA, 0xEA, 0xEE, 0xEE, 0xF6, 0xF7, 0};
const uint8_t kMmx[] = {0x60, 0x7F, 0xD0, 0xFF, 0};

// The text after the last ":", "\" or "/".
const char* FileNamePart(const char* path)
{
    // The result points into path, not a copy. Without a separator it is the whole path; after a
    // trailing one it is empty.
    const char* name = path;
    for (const char* at = path; *at; ++at)
        if (*at == ':' || *at == '\\' || *at == '/')
            name = at + 1;
    return name;
}

}  // namespace

bool ByteInRanges(uint8_t byte, const uint8_t* ranges)
{
    // A lower bound of 0 ends the table, so no range can start at 0.
    for (; ranges[0]; ranges += 2)
        if (byte >= ranges[0] && byte <= ranges[1])
            return true;
    return false;
}

int ClassifyFaultingInstruction(const uint8_t* bytes, size_t count)
{
    if (count < 2)
        return 0;
    const uint8_t first = bytes[0], second = bytes[1];
    if (first == 0x0F && second == 0x0F)
        return 6;
    // The x87 compares that set the CPU flags directly (FCOMI and its kin).
    if ((first == 0xDB || first == 0xDF) && second >= 0xE8 && second <= 0xF7)
        return 1;
    // FCMOVcc, the conditional x87 moves.
    if ((first == 0xDA || first == 0xDB) && second >= 0xC0 && second <= 0xDF)
        return 1;
    // CMOVcc, the conditional integer moves.
    if (first == 0x0F && second >= 0x40 && second <= 0x4F)
        return 1;

    // Skips at most one each of 66, F2 and F3, in that order. For 66 0F 6F, at becomes 1 and the
    // opcode is 6F; only kMmx holds it, and the prefix makes the result 5.
    size_t at = 0;
    const bool has66 = bytes[at] == 0x66;
    at += has66;
    const bool hasF2 = at < count && bytes[at] == 0xF2;
    at += hasF2;
    const bool hasF3 = at < count && bytes[at] == 0xF3;
    at += hasF3;
    // Both the 0F and the opcode after it must lie within count.
    if (at + 1 >= count || bytes[at] != 0x0F)
        return 0;
    const uint8_t opcode = bytes[at + 1];
    const bool anyPrefix = has66 || hasF2 || hasF3;
    // F3 alone marks the scalar single-precision form and stays SSE, while 66 or F2 mean double
    // precision: F3 0F 10 gives 4, F2 0F 10 gives 5.
    if (ByteInRanges(opcode, kSseFloat))
        return !has66 && !hasF2 ? 4 : 5;
    // MOVNTI belongs to SSE2 though it carries no prefix.
    if (opcode == 0xC3)
        return 5;
    // Tested before kMmx, whose range D0 to FF would otherwise claim opcodes such as D7. A prefix
    // selects the XMM form, which came with SSE2.
    if (ByteInRanges(opcode, kSseInteger))
        return anyPrefix ? 5 : 3;
    if (ByteInRanges(opcode, kMmx))
        return anyPrefix ? 5 : 2;
    return 0;
}

void DescribeException(const CrashException& exception, const ModuleList& modules, TextSink& sink)
{
    switch (exception.code) {
    case kExceptionAccessViolation:
        sink.Write("An out-of-bounds memory access (access violation) occurred");
        break;
    case kExceptionBreakpoint:
        sink.Write("A stray breakpoint occurred");
        break;
    case kExceptionIllegalInstruction: {
        uint8_t bytes[8] = {};
        // Eight bytes cover three prefixes and a two-byte opcode. If they cannot be read, 0 picks
        // the general text.
        const int kind = MemoryMap::Read(exception.address, bytes, sizeof bytes)
                             ? ClassifyFaultingInstruction(bytes, sizeof bytes)
                             : 0;
        sink.Write(kIllegalInstructionTexts[kind]);
        break;
    }
    case kExceptionIntegerDivideByZero:
        sink.Write("An integer division by zero occurred");
        break;
    case kExceptionPrivileged:
        sink.Write("A privileged instruction or unaligned SSE/SSE2 access occurred");
        break;
    case kExceptionAbort:
        sink.Write("The program aborted itself");
        break;
    case kExceptionSignalSent: {
        // The abbreviation comes without "SIG", and is null for an unknown signal number.
        const char* name = sigabbrev_np(exception.signal);
        sink.Printf("The signal SIG%s was sent by process %d", name ? name : "?", static_cast<int>(exception.sender));
        break;
    }
    // Codes that have only a name in ExceptionName, such as the floating-point ones, end up here.
    default:
        sink.Write("An exception occurred");
        break;
    }

    // Where the thread happened to be when a signal came from outside says
    // nothing of the cause.
    if (exception.code == kExceptionSignalSent)
        sink.Write(".");
    else if (const ModuleList::Module* module = modules.Find(exception.address))
        sink.Printf(" in module '%.64s'.", module->name);
    else
        sink.Printf(" at %08lx.", static_cast<unsigned long>(exception.address));

    for (const CrashScopeRecord* record = CrashContext_Get().scopeHead; record; record = record->GetNext()) {
        sink.Write("..\r\n...while ");
        record->Write(sink);
        sink.Printf(" (%.64s:%d).", FileNamePart(record->GetFile()), record->GetLine());
    }
}

const char* ExceptionName(DWORD code)
{
    // An unlisted code yields null, which the caller has to handle before printing.
    switch (code) {
    case kExceptionAccessViolation: return "Access Violation";
    case kExceptionBreakpoint: return "Breakpoint";
    case kExceptionFloatDenormal: return "FP Denormal Operand";
    case kExceptionFloatDivideByZero: return "FP Divide-by-Zero";
    case kExceptionFloatInexact: return "FP Inexact Result";
    case kExceptionFloatInvalid: return "FP Invalid Operation";
    case kExceptionFloatOverflow: return "FP Overflow";
    case kExceptionFloatStack: return "FP Stack Check";
    case kExceptionFloatUnderflow: return "FP Underflow";
    case kExceptionIntegerDivideByZero: return "Integer Divide-by-Zero";
    case kExceptionIntegerOverflow: return "Integer Overflow";
    case kExceptionPrivileged: return "Privileged Instruction";
    case kExceptionIllegalInstruction: return "Illegal instruction";
    case kExceptionInvalidHandle: return "Invalid handle";
    case kExceptionCpp: return "Unhandled Microsoft C++ Exception";
    case kExceptionAbort: return "Abort";
    case kExceptionSignalSent: return "Signal from another process";
    default: return nullptr;
    }
}

// Matches encodings only, so true means the bytes could be a call, not that one ran; data can
// match by chance. The tests look back from the return address, and each checks count first so
// that at never reaches before the buffer.
bool IsCallReturnAddress(const uint8_t* before, size_t count)
{
    // before[count - 1] is the byte directly before the return address.
    auto at = [&](size_t back) { return before[count - back]; };
    // A near call is five bytes long, so its opcode sits five back.
    if (count >= 5 && at(5) == 0xE8)
        return true;                                              // E8 rel32
    if (count >= 3 && at(3) == 0xFF && at(2) == 0x14)
        return true;                                              // FF 14 sib
    if (count >= 6 && at(6) == 0xFF && at(5) == 0x15)
        return true;                                              // FF 15 disp32
    // Two-byte forms: FF D0 directly before the address gives at(2) = FF and at(1) = D0, which is
    // true.
    if (count >= 2 && at(2) == 0xFF && (at(1) < 0x40 || (at(1) >= 0xD0 && at(1) <= 0xD7)))
        return true;                                              // FF modrm, FF D0+r
    if (count >= 3 && at(3) == 0xFF && at(2) >= 0x50 && at(2) <= 0x57)
        return true;                                              // FF 50+r disp8
    if (count >= 6 && at(6) == 0xFF && at(5) >= 0x90 && at(5) <= 0x97)
        return true;                                              // FF 90+r disp32
    return false;
}
