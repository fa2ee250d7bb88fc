#include "components/xvf/PluginMgr.h"

#include "components/xvf/PluginMgr_Plugin.h"
#include "config/ConfigStores.h"
#include "platform/win32/files/ProgramFolder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kCurrentSetting = "quorix_cfg/plugin_mgr/plugin:xvf";
constexpr const char* kPattern = "xvf_*.so";

std::string Resolve(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Code may be loaded only from what no one but the user (or root) can
// change: owned by one of them and writable by neither group nor others.
const char* UnsafeReason(const std::string& resolved, bool folder)
{
    struct stat status {};
    if (lstat(resolved.c_str(), &status) != 0)
        return "cannot be examined";
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return folder ? "is not a folder" : "is not a regular file";
    if (status.st_uid != getuid() && status.st_uid != 0)
        return "belongs to another user";
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return "is writable by others";
    return nullptr;
}

std::vector<std::string> MatchingNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (fnmatch(kPattern, entry->d_name, 0) == 0)
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

template <typename T>
T Export(void* library, const char* name)
{
    return reinterpret_cast<T>(dlsym(library, name));
}

}  // namespace

bool PluginMgr::InitSystem()
{
    Log("PluginMgr: Looking for Plugins... ", false);
    const std::string folder = SafePluginFolder();
    if (folder.empty())
        return true;
    const CString wanted = g_ConfigSettings.GetValue(kCurrentSetting).GetVariant(0).GetText();
    std::vector<std::string> skipped;
    for (const std::string& name : MatchingNames(folder)) {
        if (!IsSafeFile(folder, name))
            continue;
        if (GetPluginCount() >= kMaxPlugins) {
            skipped.push_back(name);
            continue;
        }
        std::unique_ptr<Plugin> plugin = Load(folder, name);
        if (!plugin)
            continue;
        if (wanted == name.c_str())
            m_nCurrent = GetPluginCount();
        m_Plugins.push_back(std::move(plugin));
    }
    if (!m_Plugins.empty() && m_nCurrent < 0)
        m_nCurrent = 0;
    if (!skipped.empty()) {
        CString text = "Quorix currently can only load 20 XVF-Plugins. The following plugins weren't loaded due to this:\n\n";
        for (const std::string& name : skipped)
            text += CString("    ") + name.c_str() + "\n";
        text.TrimRight('\n');
        ShowLimitWarning(text);
    }
    return true;
}

std::string PluginMgr::SafePluginFolder()
{
    const std::string program = GetProgramFolder();
    if (program.empty())
        return {};
    const std::string path = program + "/plugins";
    const std::string resolved = Resolve(path);
    if (resolved.empty())
        return {};
    if (const char* reason = UnsafeReason(resolved, true)) {
        CString line;
        line.Format("PluginMgr: Plugin folder %s refused - it %s", resolved.c_str(), reason);
        Log(line, true);
        return {};
    }
    return resolved;
}

bool PluginMgr::IsSafeFile(const std::string& folder, const std::string& name)
{
    const std::string resolved = Resolve(folder + "/" + name);
    const char* reason = resolved.empty() ? "cannot be examined" : UnsafeReason(resolved, false);
    // A link leads the check to where the code really lies, and to that folder too.
    if (!reason && resolved.compare(0, folder.size() + 1, folder + "/") != 0) {
        const std::string home = resolved.substr(0, resolved.find_last_of('/'));
        if (UnsafeReason(home, true))
            reason = "lies in a folder others can change";
    }
    if (!reason)
        return true;
    CString line;
    line.Format("PluginMgr: Loading... %s refused - it %s", name.c_str(), reason);
    Log(line, true);
    return false;
}

void PluginMgr::LogFailure(const std::string& name, const char* reason)
{
    CString line;
    line.Format("PluginMgr: Loading... %s failed - %s", name.c_str(), reason);
    Log(line, false);
}

std::unique_ptr<PluginMgr::Plugin> PluginMgr::Load(const std::string& folder, const std::string& name)
{
    auto plugin = std::make_unique<Plugin>();
    plugin->fileName = name;
    plugin->library.handle = dlopen((folder + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    void* library = plugin->library.handle;
    if (!library) {
        LogFailure(name, "unable to load plugin");
        return nullptr;
    }
    const auto version = Export<int32_t (*)()>(library, "XVF_GetInterfaceVersion");
    if (!version) {
        LogFailure(name, "unable to determine interface version");
        return nullptr;
    }
    if (version() != QUORIX_XVF_INTERFACE_VERSION) {
        LogFailure(name, "unsupported interface");
        return nullptr;
    }
    plugin->init = Export<Plugin::InitFn>(library, "XVF_InitPlugin");
    plugin->exit = Export<Plugin::ExitFn>(library, "XVF_ExitPlugin");
    plugin->getInfo = Export<Plugin::InfoFn>(library, "XVF_GetInfo");
    plugin->updateVis = Export<Plugin::UpdateFn>(library, "XVF_UpdateVis");
    plugin->sizeChanged = Export<Plugin::SizeFn>(library, "XVF_SizeChanged");
    plugin->songChanged = Export<Plugin::SongFn>(library, "XVF_SongChanged");
    plugin->displayConfig = Export<Plugin::DisplayFn>(library, "XVF_DisplayConfig");
    plugin->displayAbout = Export<Plugin::DisplayFn>(library, "XVF_DisplayAbout");
    if (!plugin->init || !plugin->exit || !plugin->getInfo || !plugin->updateVis || !plugin->sizeChanged ||
        !plugin->songChanged) {
        LogFailure(name, "unable to load interface");
        return nullptr;
    }
    if (!plugin->init(QUORIX_XVF_HOST_VERSION, 10, 10)) {
        LogFailure(name, "InitPlugin() failed");
        plugin->exit();
        return nullptr;
    }
    XVF_Info block{};
    const XVF_Info* info = plugin->getInfo(&block);
    if (!info) {
        LogFailure(name, "GetInfo() failed");
        plugin->exit();
        return nullptr;
    }
    std::memcpy(&plugin->info, info, sizeof(XVF_Info));
    plugin->info.name[sizeof plugin->info.name - 1] = '\0';
    plugin->info.author[sizeof plugin->info.author - 1] = '\0';
    CString line;
    line.Format("PluginMgr: Loading... %s v%d.%d - by %s", plugin->info.name,
                static_cast<int>(plugin->info.version & 0xFFFF), static_cast<int>(plugin->info.version >> 16),
                plugin->info.author);
    Log(line, false);
    return plugin;
}
