#include "skin/manager/loading/SkinFolders.h"

#include "platform/mfc/files/FileFind.h"
#include "platform/win32/files/ProgramFolder.h"

namespace {

constexpr const char* kConfigFileName = "quorix_skin.cfg";

}  // namespace

CString GetSkinsFolder()
{
    return CString(GetProgramFolder()) + "/skins/";
}

CString FindSkinConfigFile(const CString& folder)
{
    // Skins made on systems whose file names ignore case name the file in any case;
    // an exact match wins over the others.
    CString found;
    CFileFind finder;
    for (BOOL more = finder.FindFile(GetSkinsFolder() + folder + "/" + kConfigFileName); more;) {
        more = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        if (finder.GetFileName() == kConfigFileName)
            return finder.GetFilePath();
        if (found.IsEmpty())
            found = finder.GetFilePath();
    }
    return found;
}
