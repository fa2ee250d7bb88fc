/*
 * Reports the program's path, a fixed name appended to the program folder, and sets the last error
 * on every outcome.
 */
#include "platform/win32/Module.h"

#include "platform/win32/Error.h"
#include "platform/win32/ProgramFolder.h"

#include <cstring>
#include <string>

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule != NULL || !lpFilename || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string path = GetProgramFolder() + "/quorix";
    // An equal length is already too long, since the terminator needs a byte: a 10-character path
    // needs nSize 11.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
