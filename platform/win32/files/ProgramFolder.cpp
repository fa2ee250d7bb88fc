#include "platform/win32/files/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Ensure(const fs::path& folder)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder.lexically_normal().string();
}

std::string DataHomeFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return Ensure(fs::path(xdg) / "quorix");
    const char* home = std::getenv("HOME");
    return Ensure(fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "quorix");
}

}  // namespace

std::string GetExecutableFolder()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string GetProgramFolder()
{
    if (const char* home = std::getenv("QUORIX_HOME"); home && *home)
        return Ensure(fs::absolute(home));
    const std::string exeFolder = GetExecutableFolder();
    if (!exeFolder.empty() && access(exeFolder.c_str(), W_OK) == 0)
        return exeFolder;
    return DataHomeFolder();
}
