#include "app/SettingsFiles.h"

#include "config/ConfigTree.h"
#include "runtime/log/LogFiles.h"
#include "runtime/files/PathUtils.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"
#include "runtime/files/UnreadableFile.h"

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
