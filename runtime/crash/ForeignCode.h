#pragma once
// Code the program loads from others (the plug-ins), by the address ranges
// of its library, each with the note to leave when a crash is found in it. A
// crash is in that code when its faulting instruction is, or, on a thread
// the program never registered (one the library started), when a return
// address on the crashing stack is: a library's own thread may crash in the
// C library it called. Ranges are recorded in a fixed table as a library
// loads and kept for the run (the libraries are never unmapped): the crash
// handler reads them without the heap.

#include "runtime/crash/CrashException.h"

#include <cstddef>

namespace ForeignCode {

// Writes the line to the file at the path, in place, never through a link,
// with system calls only; false when it could not.
bool WriteNote(const char* path, const char* line, size_t size);

// Records the executable segments of the loaded library (a handle of
// dlopen) with its note: the line written to the file at the path. False
// when the library or the note cannot be recorded. One thread at a time.
bool Add(void* handle, const char* notePath, const char* noteLine);

// For the crash handler, on the crashing thread: writes the note of the
// library the crash is in; false when it is in none. Signal-safe.
bool LeaveNote(const CrashException& exception);

}  // namespace ForeignCode
