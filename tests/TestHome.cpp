/*
 * Reads QUORIX_HOME afresh on every call, giving an empty path when it is unset, and makes a run
 * folder that only its owner may enter.
 */
#include "tests/TestHome.h"

#include <cstdlib>
#include <sys/stat.h>

namespace quorix::test {

std::filesystem::path Home()
{
    const char* home = std::getenv("QUORIX_HOME");
    return home ? std::filesystem::path(home) : std::filesystem::path();
}

std::string PrivateRuntimeFolder()
{
    const std::filesystem::path folder = Home() / "run";
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    return folder.string();
}

}  // namespace quorix::test
