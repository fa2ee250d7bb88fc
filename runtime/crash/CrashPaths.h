#pragma once
// Paths of the files the crash handler reads and writes. The folders are
// captured when the handler is installed, so that building a path at crash
// time needs no heap.

#include <cstddef>

namespace CrashPaths {

// Remembers the program folder, the executable's folder and the temporary folder.
void Capture();

// The path of the file in the program folder (or beside the executable);
// false when it does not fit.
bool InProgramFolder(char* out, size_t outSize, const char* fileName);
bool BesideExecutable(char* out, size_t outSize, const char* fileName);
// The path of the file in the temporary folder ($TMPDIR, or /tmp).
bool InTemporaryFolder(char* out, size_t outSize, const char* fileName);

}  // namespace CrashPaths
