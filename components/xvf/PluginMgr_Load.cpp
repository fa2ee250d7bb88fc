/*
 * Finds the visual-effect plug-ins in the program's plug-in folder, starts them and picks the
 * current one. LoadPlugins first sets aside a plug-in that the start marker blames for a crash,
 * then opens, loads and appends each matching file to m_Plugins. The marker names a plug-in while
 * Load runs, so a start that dies there is known at the next one. m_nCurrent is an index into
 * m_Plugins, which keeps load order.
 */
#include "components/xvf/PluginMgr.h"

#include "components/xvf/PluginMgr_Plugin.h"
#include "components/xvf/PluginStartMarker.h"
#include "config/ConfigStores.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/files/PathUtils.h"
#include "runtime/files/UnreadableFile.h"

#include <cstring>

namespace {

constexpr const char* kCurrentSetting = "quorix_cfg/plugin_mgr/plugin:xvf";
constexpr const char* kPattern = "xvf_*.so";

template <typename T>
T Export(void* library, const char* name)
{
    // Null when the library does not export the name, so test the result before calling it;
    // nothing checks that T fits the real signature.
    return reinterpret_cast<T>(dlsym(library, name));
}

}  // namespace

bool PluginMgr::InitSystem()
{
    // Settles m_nCurrent, so it runs before StoreCurrent. The result is true even when no plug-in
    // loaded.
    LoadPlugins();
    StoreCurrent();
    return true;
}

void PluginMgr::LoadPlugins()
{
    Log("PluginMgr: Looking for Plugins... ", false);
    const std::string program = GetProgramFolder();
    const PluginFolder folder = OpenPluginFolder(program);
    if (!folder.IsOpen())
        return;
    // Has to come before the loop, where the first PluginStartNote overwrites the marker.
    const std::string crashed = DisableCrashedPlugin(program, folder);
    const CString wanted = g_ConfigSettings.GetValue(kCurrentSetting).GetVariant(0).GetText();
    std::vector<std::string> skipped;
    for (const std::string& name : folder.Names(kPattern)) {
        if (name == crashed)
            continue;
        // A name of 255 characters and its line end just fill the marker's 256 bytes; one of 256
        // is refused.
        if (!MarkerCanNamePlugin(name)) {
            LogRefusal(name, "has a name that cannot be noted for a crash");
            continue;
        }
        Descriptor file = OpenSafeFile(folder, name);
        if (!file.IsOpen())
            continue;
        // Tested after the file is opened, so a refused file is not listed as left out for lack of
        // room. A plug-in that failed to load takes up no place.
        if (GetPluginCount() >= kMaxPlugins) {
            skipped.push_back(name);
            continue;
        }
        std::unique_ptr<Plugin> plugin;
        {
            // Removes the marker when Load returns, whether it succeeded or not. If the process
            // dies inside, the destructor does not run and the name stays.
            const PluginStartNote note(program, name);
            plugin = Load(std::move(file), name, program);
        }
        if (!plugin)
            continue;
        // The plug-in is not in the list yet, so the count is the index it will get: with two
        // loaded, the third gets 2.
        if (wanted == name.c_str())
            m_nCurrent = GetPluginCount();
        m_Plugins.push_back(std::move(plugin));
    }
    // One that could not be moved aside stays named for the next start.
    if (!crashed.empty() && FileExists((folder.Path() + "/" + crashed).c_str()))
        WritePluginStartMarker(program, crashed);
    // The stored name matched no plug-in that loaded, so the first one stands in.
    if (!m_Plugins.empty() && m_nCurrent < 0)
        m_nCurrent = 0;
    if (!skipped.empty()) {
        CString text = "Quorix currently can only load 20 XVF-Plugins. The following plugins weren't loaded due to this:\n\n";
        for (const std::string& name : skipped)
            text += CString("    ") + name.c_str() + "\n";
        text.TrimRight('\n');
        ShowWarning(text);
    }
}

PluginFolder PluginMgr::OpenPluginFolder(const std::string& program)
{
    PluginFolder folder(program);
    if (folder.Reason()) {
        CString line;
        line.Format("PluginMgr: Plugin folder %s refused - it %s", folder.Path().c_str(), folder.Reason());
        Log(line, true);
    }
    return folder;
}

// Returns the name to leave out of this start, or an empty string. If the file cannot be moved
// aside the marker is kept, and LoadPlugins writes it again after its loop, because the notes of
// the other plug-ins replace it meanwhile.
std::string PluginMgr::DisableCrashedPlugin(const std::string& program, const PluginFolder& folder)
{
    const std::string name = ReadPluginStartMarker(program);
    if (name.empty())
        return {};
    const CString path = (folder.Path() + "/" + name).c_str();
    // Moved out of the pattern's way, the plug-in stays out of every later
    // start until the user puts it back; the marker is then done with.
    const CString kept = FileExists(path) ? KeepUnreadableFile(path) : CString();
    CString text;
    if (!kept.IsEmpty()) {
        RemovePluginStartMarker(program);
        text.Format("The visual-effect plug-in '%s' crashed the program and has been disabled. It was kept as '%s'; "
                    "give it back its name to try it again.",
                    name.c_str(), kept.GetString());
    } else if (FileExists(path)) {
        text.Format("The visual-effect plug-in '%s' crashed the program and is left out. It could not be moved "
                    "aside; remove it from '%s' to start without this message.",
                    name.c_str(), folder.Path().c_str());
    } else {
        // The file is gone, so there is nothing to leave out or to warn about.
        RemovePluginStartMarker(program);
        return {};
    }
    LogRefusal(name, "crashed the program");
    ShowWarning(text);
    return name;
}

void PluginMgr::LogRefusal(const std::string& name, const char* reason)
{
    CString line;
    line.Format("PluginMgr: Loading... %s refused - it %s", name.c_str(), reason);
    Log(line, true);
}

void PluginMgr::LogFailure(const std::string& name, const char* reason)
{
    CString line;
    line.Format("PluginMgr: Loading... %s failed - %s", name.c_str(), reason);
    Log(line, false);
}

Descriptor PluginMgr::OpenSafeFile(const PluginFolder& folder, const std::string& name)
{
    const char* reason = nullptr;
    Descriptor file = folder.OpenFile(name, &reason);
    if (!file.IsOpen())
        LogRefusal(name, reason);
    return file;
}

// Returns null on failure, after logging the cause, and the unfinished record closes the library
// as it goes. The caller holds a PluginStartNote, because dlopen already runs the library's
// initialisers, before any PluginCall exists.
std::unique_ptr<PluginMgr::Plugin> PluginMgr::Load(Descriptor file, const std::string& name,
                                                   const std::string& program)
{
    auto plugin = std::make_unique<Plugin>();
    plugin->fileName = name;
    plugin->crashNote = PluginCrashNote(program, name);
    // Moved in first, as the path given to dlopen is made from this descriptor. RTLD_NOW makes an
    // unresolved function fail here and not in a later call.
    plugin->library.file = std::move(file);
    // Never unmapped: a thread the plug-in started may outlive its exit.
    plugin->library.handle =
        dlopen(plugin->library.file.ProcPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    void* library = plugin->library.handle;
    if (!library) {
        LogFailure(name, "unable to load plugin");
        return nullptr;
    }
    // Before any call: a thread the library starts is blamed for its crash
    // even after a failed start.
    if (!plugin->crashNote.RecordCode(library)) {
        CString line;
        line.Format("PluginMgr: Loading... %s - a crash on a thread of its own would not be traced to it",
                    name.c_str());
        Log(line, false);
    }
    const auto version = Export<int32_t (*)()>(library, "XVF_GetInterfaceVersion");
    if (!version) {
        LogFailure(name, "unable to determine interface version");
        return nullptr;
    }
    // Covers every call from here on, exit() on the failure paths included. It refers to crashNote
    // inside the record, and is destroyed before plugin on an early return.
    const PluginCall call(plugin->crashNote);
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
    // The two display functions are optional: their pointers may stay null and need a test before
    // use.
    if (!plugin->init || !plugin->exit || !plugin->getInfo || !plugin->updateVis || !plugin->sizeChanged ||
        !plugin->songChanged) {
        LogFailure(name, "unable to load interface");
        return nullptr;
    }
    // The size equals the 10 by 10 a new Plugin record starts with, so both sides agree. A plug-in
    // that returns 0 still gets its exit call.
    if (!plugin->init(QUORIX_XVF_HOST_VERSION, 10, 10)) {
        LogFailure(name, "InitPlugin() failed");
        plugin->exit();
        return nullptr;
    }
    // The plug-in may fill this block or return one of its own; the result is copied, since the
    // block ends with this function.
    XVF_Info block{};
    const XVF_Info* info = plugin->getInfo(&block);
    if (!info) {
        LogFailure(name, "GetInfo() failed");
        plugin->exit();
        return nullptr;
    }
    std::memcpy(&plugin->info, info, sizeof(XVF_Info));
    // The plug-in may have filled the arrays to the last byte, and the %s below needs an end.
    plugin->info.name[sizeof plugin->info.name - 1] = '\0';
    plugin->info.author[sizeof plugin->info.author - 1] = '\0';
    CString line;
    // The low 16 bits come first: 0x00050002 is logged as v2.5.
    line.Format("PluginMgr: Loading... %s v%d.%d - by %s", plugin->info.name,
                static_cast<int>(plugin->info.version & 0xFFFF), static_cast<int>(plugin->info.version >> 16),
                plugin->info.author);
    Log(line, false);
    return plugin;
}
