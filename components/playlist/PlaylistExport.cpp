#include "components/playlist/PlaylistExport.h"

#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Error.h"
#include "runtime/files/PathUtils.h"

#include <cerrno>
#include <system_error>

namespace {

// Enough for any folder a user fills by hand; past it the copy is reported failed.
constexpr int kMaxNumber = 10000;

// "name.ext" as "name (n).ext"; a name without extension gets the number at its end.
CString NumberedName(const CString& name, int number)
{
    const int dot = name.ReverseFind('.');
    CString numbered;
    if (dot > 0)
        numbered.Format("%s (%d)%s", name.Left(dot).GetString(), number, name.Mid(dot).GetString());
    else
        numbered.Format("%s (%d)", name.GetString(), number);
    return numbered;
}

// Why a copy failed, as the system gave it; the platform's copy refuses a
// source that is no regular file (a FIFO, a folder) before opening it.
CString CopyRefusal(int error)
{
    if (error == EINVAL)
        return "it is no regular file";
    return error == 0 ? CString("the copy was refused") : CString(std::system_category().message(error));
}

}  // namespace

PlaylistExportResult ExportFilesToFolder(const std::vector<CString>& sources, const CString& folder)
{
    PlaylistExportResult result;
    for (const CString& source : sources) {
        const CString name = GetFileNameFromPath(source);
        CString written;
        bool exists = false;
        int failure = 0;
        for (int number = 1; number <= kMaxNumber && written.IsEmpty(); ++number) {
            const CString target = folder + (number == 1 ? name : NumberedName(name, number));
            errno = 0;
            if (::CopyFileA(source.GetString(), target.GetString(), TRUE)) {
                written = target;
                continue;
            }
            failure = errno;
            if (!(exists = ::GetLastError() == ERROR_FILE_EXISTS || FileExists(target)))
                break;
        }
        if (written.IsEmpty() && result.error.IsEmpty()) {
            if (exists)
                result.error.Format("no free name for '%s' in '%s'", source.GetString(), folder.GetString());
            else
                result.error.Format("could not copy '%s' to '%s' (%s)", source.GetString(), folder.GetString(),
                                    CopyRefusal(failure).GetString());
        }
        result.written.push_back(written);
    }
    return result;
}
