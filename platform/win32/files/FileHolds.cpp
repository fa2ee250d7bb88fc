#include "platform/win32/files/FileHolds.h"

#include "platform/win32/files/WholeFileRead.h"

#include <cstdint>
#include <sys/stat.h>

bool FileHolds(const std::string& path, const std::string& bytes, std::optional<mode_t> mode)
{
    struct stat info {};
    std::string held;
    // The sizes first: a file that differs in size is not read.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (!mode || (info.st_mode & 07777) == *mode) &&
           static_cast<uint64_t>(info.st_size) == bytes.size() && ReadWholeFile(path, held, bytes.size()) &&
           held == bytes;
}
