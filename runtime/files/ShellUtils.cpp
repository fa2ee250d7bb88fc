#include "runtime/files/ShellUtils.h"

#include "platform/win32/files/FileSave.h"
#include "runtime/files/DesktopEntry.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path TrashFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "Trash";
    // Without a home there is no trash of ours: a shared folder would hand the files to other users.
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? fs::path(home) / ".local" / "share" / "Trash" : fs::path();
}

// Percent-encodes all but the unreserved characters and "/", as trash info files want.
std::string EncodePath(const std::string& path)
{
    std::string encoded;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// The copy and delete that stands for a rename across file systems; the
// system's error, none when it moved. A file that cannot be deleted (its
// folder is not writable) leaves no copy behind.
std::error_code MoveAcross(const fs::path& from, const fs::path& to)
{
    std::error_code error, ignored;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        fs::remove_all(to, ignored);
        return error;
    }
    fs::remove_all(from, error);
    if (error && fs::symlink_status(from, ignored).type() != fs::file_type::directory)
        fs::remove(to, ignored);
    return error;
}

// A rename, or a copy and delete when the two lie on different file systems.
bool MoveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    return error == std::errc::cross_device_link && !MoveAcross(from, to);
}

enum class Moved { Done, Taken, Failed };

// As MoveEntry, but never over an entry that is there already (Taken); a
// failure's system error goes to *error.
Moved MoveEntryAside(const fs::path& from, const fs::path& to, std::error_code& error)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Moved::Done;
    if (errno == EEXIST)
        return Moved::Taken;
    if (errno != EXDEV) {
        error.assign(errno, std::system_category());
        return Moved::Failed;
    }
    if (fs::exists(fs::symlink_status(to, error)))
        return Moved::Taken;
    error = MoveAcross(from, to);
    return error ? Moved::Failed : Moved::Done;
}

// The system's error of a move to the trash that failed; none when it moved.
std::error_code MoveToTrash(const fs::path& source)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(source, error);
    if (error)
        return error;
    const fs::path trash = TrashFolder();
    if (trash.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    fs::create_directories(trash / "files", error);
    fs::create_directories(trash / "info", error);
    const std::string name = absolute.filename().string();
    for (int n = 1; n < 10000; ++n) {
        const std::string entry = n == 1 ? name : name + "." + std::to_string(n);
        const fs::path info = trash / "info" / (entry + ".trashinfo");
        // The info file is created exclusively: it reserves the name.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {errno, std::system_category()};
        }
        const CString text = "[Trash Info]\nPath=" + CString(EncodePath(absolute.string())) + "\nDeletionDate=" +
                             FormatTime(std::time(nullptr), "%Y-%m-%dT%H:%M:%S") + "\n";
        const ssize_t wrote = ::write(fd, text.GetString(), static_cast<size_t>(text.GetLength()));
        if (wrote != text.GetLength())
            error.assign(wrote < 0 ? errno : EIO, std::system_category());
        ::close(fd);
        // A file in the trash without its info file keeps its name too: the next number is tried.
        const Moved moved = error ? Moved::Failed : MoveEntryAside(absolute, trash / "files" / entry, error);
        if (moved == Moved::Done)
            return {};
        std::error_code ignored;
        fs::remove(info, ignored);
        if (moved == Moved::Failed)
            return error;
    }
    return std::make_error_code(std::errc::file_exists);
}

bool CopyOrMove(ShellOperation operation, const fs::path& source, fs::path target)
{
    std::error_code error;
    // A destination that is an existing folder receives the source inside it.
    if (fs::is_directory(target, error))
        target /= source.filename();
    if (operation == ShellOperation::Copy) {
        fs::copy(source, target,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
                 error);
        return !error;
    }
    return MoveEntry(source, target);
}

// Why a source cannot be worked on: it is not there; none when it can. A
// long path is no reason: the system takes what it can open.
std::error_code SourceProblem(const CString& source)
{
    if (!FileExists(source))
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
}

}  // namespace

bool ShellFileOperation(ShellOperation operation, const CStringArray& sources, const CStringArray* destinations,
                        CString* error)
{
    const auto fail = [error](const char* text) {
        if (error)
            *error = text;
        return false;
    };
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        if (SourceProblem(sources.GetAt(i)))
            return fail("SoureFile doesn't exist");
    }
    if (destinations && destinations->GetSize() < sources.GetSize())
        return fail("Internal ArraySynchronizationError");
    bool succeeded = true;
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        const fs::path source(sources.GetAt(i).GetString());
        if (operation == ShellOperation::Delete)
            succeeded = !MoveToTrash(source) && succeeded;
        else if (destinations)
            succeeded = CopyOrMove(operation, source, fs::path(destinations->GetAt(i).GetString())) && succeeded;
        else
            succeeded = false;
    }
    return succeeded;
}

bool ShellDeleteFile(const CString& path, int* error)
{
    std::error_code failed = SourceProblem(path);
    if (!failed)
        failed = MoveToTrash(fs::path(path.GetString()));
    if (error)
        *error = failed.value();
    return !failed;
}

bool CreateShortcut(const CString& target, const CString& workingFolder, const CString& linkPath,
                    const CString& description)
{
    const CString name = description.IsEmpty() ? GetFileTitleFromPath(target) : description;
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopEntryValue(name.str()) + "\n";
    if (!description.IsEmpty())
        entry += "Comment=" + DesktopEntryValue(description.str()) + "\n";
    entry += "Exec=" + DesktopExecArgument(target.str()) + "\n";
    if (!workingFolder.IsEmpty())
        entry += "Path=" + DesktopEntryValue(workingFolder.str()) + "\n";

    // Written beside the link and renamed over it, so a failure leaves no half file.
    FileSave save(linkPath.str());
    return save.Open(0755) && save.Write(entry.data(), entry.size()) && save.Commit();
}
