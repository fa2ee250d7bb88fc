/*
 * Copies three folder names into fixed static buffers ahead of a crash, then joins file names onto
 * them with snprintf alone. Capture has to run first for that: until it does, the program and
 * executable lookups ask for their folder afresh, and the temporary lookup fails.
 */
#include "runtime/crash/CrashPaths.h"

#include "platform/win32/files/ProgramFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace CrashPaths {

namespace {

char g_programFolder[4096];
char g_executableFolder[4096];
char g_temporaryFolder[4096];

bool Join(char* out, size_t outSize, const char* folder, const char* fileName)
{
    const int written = std::snprintf(out, outSize, "%s/%s", folder, fileName);
    // snprintf returns the full length it wanted, without the terminator, so a length equal to
    // outSize already means a cut path: "/tmp/abc" is 8 characters and needs an outSize of 9.
    return written > 0 && static_cast<size_t>(written) < outSize;
}

}  // namespace

void Capture()
{
    std::snprintf(g_programFolder, sizeof g_programFolder, "%s", GetProgramFolder().c_str());
    std::snprintf(g_executableFolder, sizeof g_executableFolder, "%s", GetExecutableFolder().c_str());
    const char* temporary = std::getenv("TMPDIR");
    std::snprintf(g_temporaryFolder, sizeof g_temporaryFolder, "%s", temporary && *temporary ? temporary : "/tmp");
}

bool InProgramFolder(char* out, size_t outSize, const char* fileName)
{
    if (g_programFolder[0])
        return Join(out, outSize, g_programFolder, fileName);
    return Join(out, outSize, GetProgramFolder().c_str(), fileName);
}

bool BesideExecutable(char* out, size_t outSize, const char* fileName)
{
    if (g_executableFolder[0])
        return Join(out, outSize, g_executableFolder, fileName);
    return Join(out, outSize, GetExecutableFolder().c_str(), fileName);
}

bool InTemporaryFolder(char* out, size_t outSize, const char* fileName)
{
    return g_temporaryFolder[0] && Join(out, outSize, g_temporaryFolder, fileName);
}

}  // namespace CrashPaths
