/*
 * Writes a desktop entry for the program at a path the caller names. CreateAutoLink first
 * completes the file name, then compares its folder with the two allowed ones, which are worked
 * out from the environment and the user's folder list. A file already there must pass IsOurEntry
 * before CreateShortcut is called. The name is completed first so that the checks and the write
 * use the same path.
 */
#include "app/desktop/AutoLink.h"

#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/ShellUtils.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The folder list and a desktop entry are small; anything else is not read.
constexpr uint64_t kSmallFileLimit = uint64_t(1) << 16;

// The lines of a small regular file; none when it cannot be read that way.
std::istringstream SmallFileLines(const fs::path& path)
{
    std::string bytes;
    ReadWholeFile(path.string(), bytes, kSmallFileLimit);
    return std::istringstream(bytes);
}

fs::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/");
}

fs::path ApplicationsFolder()
{
    // A relative path is ignored, as the XDG base directory rules ask.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "applications";
    return HomeFolder() / ".local" / "share" / "applications";
}

// XDG_DESKTOP_DIR of the user's folder list, else ~/Desktop.
fs::path DesktopFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path list = (config && *config == '/' ? fs::path(config) : HomeFolder() / ".config") / "user-dirs.dirs";
    std::istringstream file = SmallFileLines(list);
    for (std::string line; std::getline(file, line);) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        // The size test keeps the key's own opening quote from passing as the closing one, which
        // would make the length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/Work" leaves "/Work", and relative_path makes that "Work"; joined while still
        // absolute, it would replace the home folder instead of extending it.
        if (value.rfind("$HOME", 0) == 0)
            return HomeFolder() / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeFolder() / "Desktop";
}

bool SameFolder(const fs::path& a, const fs::path& b)
{
    // Compares the folders themselves, not their spelling, so a path through a symbolic link
    // matches too. With the error code, a missing folder gives false instead of an exception.
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// An entry this program wrote: a plain file whose Exec line starts it.
bool IsOurEntry(const fs::path& path, const std::string& program)
{
    std::istringstream file = SmallFileLines(path);
    std::string line;
    if (!std::getline(file, line) || line != "[Desktop Entry]")
        return false;
    // The first Exec line decides; later ones, such as those of actions, are not looked at.
    while (std::getline(file, line))
        if (line.rfind("Exec=", 0) == 0)
            return line.find(program) != std::string::npos;
    return false;
}

bool Refuse(const char* why, const fs::path& path)
{
    DumpContext::Log(GDumpContext, "CommandLine: -autolink refused (%s): %s", why, path.c_str());
    return false;
}

}  // namespace

bool CreateAutoLink(const CString& requested)
{
    fs::path link(requested.str());
    if (!link.is_absolute() || !link.has_filename())
        return Refuse("not a file path", link);
    // Appended, not swapped for the extension: "My.App" becomes "My.App.desktop".
    if (link.extension() != ".desktop")
        link += ".desktop";
    const fs::path folder = link.parent_path();
    if (!SameFolder(folder, ApplicationsFolder()) && !SameFolder(folder, DesktopFolder()))
        return Refuse("not the applications folder or the desktop", link);

    const std::string program = GetExecutableFolder() + "/quorix";
    std::error_code error;
    // The link itself is examined, not its target, so a symbolic link is refused as not a regular
    // file, even when it leads to an entry of this program.
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status) && (!fs::is_regular_file(status) || !IsOurEntry(link, program)))
        return Refuse("a file of another program is there", link);
    if (!CreateShortcut(CString(program), CString(GetProgramFolder()), CString(link.string()), CString()))
        return Refuse("cannot be written", link);
    return true;
}
