#include "app/SettingsFiles.h"

#include "config/ConfigTree.h"
#include "runtime/LogFiles.h"
#include "runtime/PathUtils.h"
#include "runtime/RuntimeServices.h"
#include "runtime/StringUtils.h"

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

bool LoadSettingsFile(CConfigTree& settings, const CConfigTree& defaults, const CString& path)
{
    if (settings.LoadFile(path, ConfigParse_Variants, true))
        return true;
    const bool existed = FileExists(path);
    const CString report = settings.GetErrorReport();
    // What the broken file held partly is dropped: the defaults are consistent.
    settings.CopyFrom(defaults);
    settings.SetFileName(path);
    if (!existed) {
        settings.Save();
        return false;
    }
    const CString kept = KeepUnreadableFile(path);
    CString text;
    if (kept.IsEmpty()) {
        // Saving now would overwrite the only copy: these settings stay unsaved.
        settings.SetFileName("");
        text.Format("The settings file '%s' could not be read, nor moved aside. Quorix runs with the default "
                    "settings and will not save them.",
                    path.GetString());
    } else {
        settings.Save();
        text.Format("The settings file '%s' could not be read and was kept as '%s'. Quorix runs with the default "
                    "settings.",
                    path.GetString(), kept.GetString());
    }
    WriteProgramLog("%s\n%s", text.GetString(), report.GetString());
    GetRuntimeServices().MessageBoxWarning(text);
    return false;
}
