#include "components/playlist/PlaylistExport.h"

#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Error.h"
#include "runtime/files/PathUtils.h"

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

}  // namespace

PlaylistExportResult ExportFilesToFolder(const std::vector<CString>& sources, const CString& folder)
{
    PlaylistExportResult result;
    for (const CString& source : sources) {
        const CString name = GetFileNameFromPath(source);
        CString written;
        bool exists = false;
        for (int number = 1; number <= kMaxNumber && written.IsEmpty(); ++number) {
            const CString target = folder + (number == 1 ? name : NumberedName(name, number));
            if (::CopyFileA(source.GetString(), target.GetString(), TRUE))
                written = target;
            else if (!(exists = ::GetLastError() == ERROR_FILE_EXISTS || FileExists(target)))
                break;
        }
        if (written.IsEmpty() && result.error.IsEmpty())
            result.error.Format(exists ? "no free name for '%s' in '%s'" : "could not copy '%s' to '%s'",
                                source.GetString(), folder.GetString());
        result.written.push_back(written);
    }
    return result;
}
