/*
 * Picks the folder for the program's data by trying candidates in a fixed order and taking the
 * first that applies. Ensure creates the chosen one and reports through problem when it is not a
 * folder afterwards. The path comes back even then, without a try at the next candidate, so
 * callers must look at problem as well as at the result.
 */
#include "platform/win32/files/ProgramFolder.h"

#include "platform/win32/files/NamedLock.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// is_directory decides, not the error of create_directories, so a folder that already exists
// passes. problem is written on failure only.
std::string Ensure(const fs::path& folder, std::string* problem)
{
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored) && problem) {
        *problem = "Quorix cannot create its folder '" + folder.string() + "': " +
                   (error ? error.message() : std::string("a file of that name is in the way")) + ".";
    }
    return folder.lexically_normal().string();
}

}  // namespace

std::string GetExecutableFolder()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string GetDataHomeFolder(std::string* problem)
{
    // A relative or empty value is skipped: "data" falls through to HOME, while "/data" gives
    // "/data/quorix".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return Ensure(fs::path(xdg) / "quorix", problem);
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return Ensure(fs::path(home) / ".local" / "share" / "quorix", problem);
    // Without a home, a shared folder such as /tmp would let other users plant
    // settings: only the private runtime folder will do.
    const std::string runtime = GetRuntimeFolder();
    if (runtime.empty()) {
        if (problem)
            *problem = "Quorix has no home folder to keep its settings in (HOME is not set) and no private runtime "
                       "folder either.";
        return {};
    }
    return Ensure(fs::path(runtime) / "data", problem);
}

std::string GetProgramFolder(std::string* problem)
{
    if (const char* home = std::getenv("QUORIX_HOME"); home && *home) {
        std::error_code error;
        // A relative QUORIX_HOME is taken from the current directory; a failure here ends the
        // search instead of falling back to another folder.
        const fs::path folder = fs::absolute(home, error);
        if (!error)
            return Ensure(folder, problem);
        if (problem)
            *problem = "Quorix cannot use its folder '" + std::string(home) + "': " + error.message() + ".";
        return {};
    }
    const std::string exeFolder = GetExecutableFolder();
    if (!exeFolder.empty() && access(exeFolder.c_str(), W_OK) == 0)
        return exeFolder;
    return GetDataHomeFolder(problem);
}
