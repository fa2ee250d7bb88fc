#include "app/SettingsFiles.h"

#include "audio/tags/TagFile.h"
#include "config/ConfigTree.h"
#include "runtime/log/LogFiles.h"
#include "runtime/text/StringUtils.h"
#include "runtime/files/UnreadableFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

bool LoadSettingsFile(CConfigTree& settings, const CConfigTree& defaults, const CString& path,
                      std::vector<StartNotice>& notices)
{
    errno = 0;
    if (settings.LoadWholeFile(path, ConfigParse_Variants, true))
        return true;
    const int readError = errno;
    const bool read = ParseFailed(settings);
    // Only where no file is there are there no settings to lose: one that
    // cannot be opened (a looping link, no right to read) is kept as a
    // damaged one is.
    const bool missing = !read && (readError == ENOENT || readError == ENOTDIR);
    const CString report = settings.GetErrorReport();
    // What the broken file held partly is dropped: the defaults are consistent.
    settings.CopyFrom(defaults);
    settings.SetFileName(path);
    if (missing) {
        settings.Save();
        return false;
    }
    const CString why = read ? CString() : ReadFailureText(path, readError);
    const CString kept = KeepUnreadableFile(path);
    CString text;
    if (kept.IsEmpty()) {
        // Saving now would overwrite the only copy: these settings stay unsaved.
        settings.SetFileName("");
        text.Format("The settings file '%s' could not be read%s, nor moved aside. Quorix runs with the default "
                    "settings and will not save them.",
                    path.GetString(), why.GetString());
    } else {
        settings.Save();
        text.Format("The settings file '%s' could not be read%s and was kept as '%s'. Quorix runs with the default "
                    "settings.",
                    path.GetString(), why.GetString(), kept.GetString());
    }
    WriteProgramLog("%s\n%s", text.GetString(), report.GetString());
    notices.push_back({StartNotice::Kind::Warning, text});
    return false;
}

bool ParseFailed(const CConfigTree& store)
{
    const auto& errors = store.GetErrors();
    return std::any_of(errors.begin(), errors.end(), [](const auto& error) { return error.first != ConfigError_None; });
}

CString ReadFailureText(const CString& path, int readError)
{
    // The reader refuses anything but a regular file with a marker of its
    // own (EINVAL), which is no reason to give the user.
    struct stat named {};
    if (readError == EINVAL && ::stat(path, &named) == 0 && !S_ISREG(named.st_mode)) {
        if (!S_ISDIR(named.st_mode))
            return " (it is no regular file)";
        readError = EISDIR;
    }
    return readError ? CString(" (" + std::system_category().message(readError) + ")") : CString();
}

CString SaveStoreFailure(CConfigTree& store, const char* what)
{
    if (store.Save() || !store.GetSaveError())
        return {};
    return FormatString("The %s could not be saved to '%s'%s.\nThe changes of this session are lost.", what,
                        store.GetSavePath().GetString(), BecauseSystemFailed("save", store.GetSaveError()).c_str());
}
