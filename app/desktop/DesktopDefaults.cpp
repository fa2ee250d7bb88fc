/*
 * Finds the installed application that the desktop would open a MIME type with. The application
 * folders are gathered first because they serve twice: as the last places to look for lists of
 * defaults, and as the places where a named desktop id must exist as a file. The lists are then
 * read in order of precedence, and the first installed id ends the search. Nothing is cached, so a
 * call reads the environment and the files afresh.
 */
#include "app/desktop/DesktopDefaults.h"

#include "app/desktop/DesktopAssociations.h"
#include "app/desktop/DesktopKeyFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultsGroup = "Default Applications";
// A list of defaults is a few kilobytes; a larger one is passed over.
constexpr uint64_t kListLimit = uint64_t(1) << 20;

// The absolute folders the variable lists, else the fallback's.
std::vector<std::string> SystemFolders(const char* variable, const char* fallback)
{
    // An unset variable and an empty one both take the fallback. Relative entries are dropped:
    // "/a:b:/c" gives "/a" and "/c".
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    for (const std::string& folder : SplitList(value && *value ? value : fallback, ':'))
        if (folder[0] == '/')
            folders.push_back(folder);
    return folders;
}

// The folders the applications are installed in, the user's first.
std::vector<fs::path> ApplicationFolders()
{
    std::vector<fs::path> folders;
    if (const std::string data = DesktopAssociations::UserDataHome(); !data.empty())
        folders.push_back(fs::path(data) / "applications");
    for (const std::string& data : SystemFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(fs::path(data) / "applications");
    return folders;
}

// The lists of defaults in the order the desktop reads them.
std::vector<fs::path> DefaultsLists(const std::vector<fs::path>& applications)
{
    std::vector<fs::path> folders;
    if (const std::string config = DesktopAssociations::UserConfigHome(); !config.empty())
        folders.emplace_back(config);
    for (const std::string& config : SystemFolders("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.emplace_back(config);
    folders.insert(folders.end(), applications.begin(), applications.end());
    // The variable may hold several names: "One:Two" looks for "one-mimeapps.list",
    // "two-mimeapps.list" and then "mimeapps.list" in a folder before the next folder's turn.
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    std::vector<std::string> desktops = SplitList(current ? current : "", ':');
    for (std::string& desktop : desktops)
        std::transform(desktop.begin(), desktop.end(), desktop.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<fs::path> lists;
    for (const fs::path& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder / (desktop + "-mimeapps.list"));
        lists.push_back(folder / "mimeapps.list");
    }
    return lists;
}

bool IsInstalled(const std::string& id, const std::vector<fs::path>& applications)
{
    // Joined to a folder, an id with a slash could lead out of it, and an absolute one would
    // replace it.
    if (id.find('/') != std::string::npos)
        return false;
    // With an error code, a folder that is missing or cannot be read counts as not holding the id
    // instead of throwing.
    std::error_code error;
    return std::any_of(applications.begin(), applications.end(),
                       [&](const fs::path& folder) { return fs::is_regular_file(folder / id, error); });
}

}  // namespace

std::string DesktopDefaultApplication(const std::string& mimeType)
{
    const std::vector<fs::path> applications = ApplicationFolders();
    for (const fs::path& path : DefaultsLists(applications)) {
        DesktopKeyFile list;
        if (!list.Load(path, kListLimit))
            continue;
        // With "a.desktop;b.desktop" and only b installed, b is returned before a later list is
        // opened.
        for (const std::string& id : SplitList(list.Get(kDefaultsGroup, mimeType), ';'))
            if (IsInstalled(id, applications))
                return id;
    }
    return {};
}
