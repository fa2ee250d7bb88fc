/*
 * Builds a time-stamped name beside the file, adding "-2" up to "-99" while it is taken, and gives
 * up rather than rename over an existing file.
 */
#include "runtime/files/UnreadableFile.h"

#include "runtime/text/StringUtils.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

CString KeepUnreadableFile(const CString& path)
{
    const CString stem = path + FormatTime(std::time(nullptr), ".bad-%Y%m%d_%H%M%S");
    CString kept = stem;
    // Two failures within one second keep both files.
    for (int n = 2; ::access(kept, F_OK) == 0 && n < 100; ++n)
        kept = stem + FormatString("-%d", n);
    if (::access(kept, F_OK) == 0 || std::rename(path, kept) != 0)
        return CString();
    return kept;
}
