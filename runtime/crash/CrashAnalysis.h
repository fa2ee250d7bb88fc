#pragma once
// The crash handler's reading of a crash: what kind of exception it was,
// in words, and whether a stack value is a return address.

#include "runtime/crash/CrashException.h"
#include "runtime/crash/symbols/ModuleList.h"
#include "runtime/crash/report/TextSink.h"

#include <cstddef>
#include <cstdint>

// True when the byte lies in one of the inclusive (low, high) ranges of the
// list, which ends with a zero byte.
bool ByteInRanges(uint8_t byte, const uint8_t* ranges);

// The instruction class of an illegal instruction from its first bytes:
// 0 unknown, 1 Pentium Pro, 2 MMX, 3 integer SSE, 4 floating-point SSE,
// 5 SSE2, 6 3DNow!.
int ClassifyFaultingInstruction(const uint8_t* bytes, size_t count);

// The crash text: the exception in words, the module it happened in and
// the scope records of the calling (crashing) thread.
void DescribeException(const CrashException& exception, const ModuleList& modules, TextSink& sink);

// The name of the exception code for the reason line, null when unknown.
const char* ExceptionName(DWORD code);

// True when the bytes before a stack value (the last byte directly before
// it) end with a call instruction.
bool IsCallReturnAddress(const uint8_t* before, size_t count);
