/*
 * Hands the window's frames, size and song to the current plug-in and ends the plug-ins at
 * shut-down. The manager keeps the latest size and song even when no plug-in is current, and each
 * plug-in records what it was last told. Selecting one can therefore send just what has changed.
 * Calls into plug-in code run inside a PluginCall made from that plug-in's crash note, so a crash
 * can be traced to it.
 */
#include "components/xvf/PluginMgr.h"

#include "components/xvf/PluginMgr_Plugin.h"
#include "config/ConfigStores.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <cstring>

// Plug-ins are built separately against this layout, so a change in its size would break the ones
// that exist.
static_assert(sizeof(XVF_Info) == 136, "the information block keeps its 136 bytes");

namespace {

constexpr const char* kCurrentSetting = "quorix_cfg/plugin_mgr/plugin:xvf";
constexpr const char* kNoPlugin = "N/A";

}  // namespace

// A null text or a size of 0 or less leaves no text and a size of 0.
void PluginMgr::SongText::Assign(const char* from, int bufferSize)
{
    // Copied before the old text goes: the new one may be that very text.
    std::unique_ptr<char[]> copy;
    if (from && bufferSize > 0) {
        // The copy ends within its buffer whatever the caller's text holds.
        copy = std::make_unique<char[]>(static_cast<size_t>(bufferSize));
        // The last byte is never written and stays zero from the allocation: "abcdef" in a buffer
        // of 4 becomes "abc".
        std::strncpy(copy.get(), from, static_cast<size_t>(bufferSize) - 1);
    }
    text = std::move(copy);
    size = text ? bufferSize : 0;
}

bool PluginMgr::SongText::Differs(const SongText& other) const
{
    // Two missing texts count as equal, and a missing one differs from an empty one. Buffer sizes
    // are not compared.
    if (!text || !other.text)
        return static_cast<bool>(text) != static_cast<bool>(other.text);
    return std::strcmp(text.get(), other.text.get()) != 0;
}

PluginMgr::PluginMgr() = default;

PluginMgr::~PluginMgr()
{
    // After ExitSystem the list is empty, so no plug-in is ended twice.
    for (auto& plugin : m_Plugins)
        Unload(*plugin);
}

void PluginMgr::Log(const CString& line, bool refusal)
{
    // The line is passed as an argument, so a percent sign in a file name is not read as a format.
    DumpContext::Log(GDumpContext, "%s", line.GetString());
    if (refusal)
        WriteProgramLog("%s", line.GetString());
}

void PluginMgr::ShowWarning(const CString& text)
{
    MessageBox_Warning("%s", text.GetString());
}

bool PluginMgr::GetPluginInfo(int index, XVF_Info& info) const
{
    if (index < 0 || index >= GetPluginCount())
        return false;
    info = m_Plugins[static_cast<size_t>(index)]->info;
    return true;
}

CString PluginMgr::GetPluginFileName(int index) const
{
    if (index < 0 || index >= GetPluginCount())
        return CString();
    return CString(m_Plugins[static_cast<size_t>(index)]->fileName.c_str());
}

bool PluginMgr::SelectPlugin(int index)
{
    if (index < 0 || index >= GetPluginCount())
        return false;
    // The index must change first, because StoreCurrent, SizeChanged and SongChanged all act on
    // the current plug-in.
    m_nCurrent = index;
    StoreCurrent();
    Plugin& plugin = *m_Plugins[static_cast<size_t>(index)];
    // The plug-in hears the window's real size and the current song before its next frame.
    if (plugin.width != m_nWidth || plugin.height != m_nHeight || plugin.fullScreen != m_bFullScreen)
        SizeChanged(m_nWidth, m_nHeight, m_bFullScreen);
    // This passes the manager's own text back to itself, the case for which SongText::Assign
    // copies before it frees.
    if (plugin.song.Differs(m_Song))
        SongChanged(m_Song.text.get(), m_Song.size);
    return true;
}

void PluginMgr::Frame(const XVF_Surface& surface, const float* values, int count)
{
    if (!HasCurrent())
        return;
    const Plugin& plugin = *m_Plugins[static_cast<size_t>(m_nCurrent)];
    const PluginCall call(plugin.crashNote);
    plugin.updateVis(&surface, values, count);
}

void PluginMgr::SizeChanged(int width, int height, bool fullScreen)
{
    // Kept even without a current plug-in, so that SelectPlugin can pass the size on later.
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = fullScreen;
    if (!HasCurrent())
        return;
    Plugin& plugin = *m_Plugins[static_cast<size_t>(m_nCurrent)];
    plugin.width = width;
    plugin.height = height;
    plugin.fullScreen = fullScreen;
    const PluginCall call(plugin.crashNote);
    plugin.sizeChanged(width, height, fullScreen ? 1 : 0);
}

void PluginMgr::SongChanged(const char* text, int bufferSize)
{
    m_Song.Assign(text, bufferSize);
    if (!HasCurrent())
        return;
    Plugin& plugin = *m_Plugins[static_cast<size_t>(m_nCurrent)];
    // The plug-in is given a pointer into its own copy, which stays valid until its next song or
    // its unloading, even if the manager's text is replaced while another plug-in is current.
    plugin.song.Assign(m_Song.text.get(), m_Song.size);
    const PluginCall call(plugin.crashNote);
    plugin.songChanged(plugin.song.text.get(), plugin.song.size);
}

void PluginMgr::DisplayConfig(int index)
{
    if (index < 0 || index >= GetPluginCount())
        return;
    const Plugin& plugin = *m_Plugins[static_cast<size_t>(index)];
    // The plug-in must both announce the dialog and supply the function.
    if (plugin.info.hasConfig && plugin.displayConfig) {
        const PluginCall call(plugin.crashNote);
        plugin.displayConfig();
    }
}

void PluginMgr::DisplayAbout(int index)
{
    if (index < 0 || index >= GetPluginCount())
        return;
    const Plugin& plugin = *m_Plugins[static_cast<size_t>(index)];
    if (plugin.info.hasAbout && plugin.displayAbout) {
        const PluginCall call(plugin.crashNote);
        plugin.displayAbout();
    }
}

void PluginMgr::StoreCurrent()
{
    const CString current = HasCurrent() ? GetPluginFileName(m_nCurrent) : CString(kNoPlugin);
    if (CConfigValue* setting = g_ConfigSettings.FindValue(kCurrentSetting))
        setting->SetFirstString(current.GetString());
}

void PluginMgr::ExitSystem()
{
    for (auto& plugin : m_Plugins)
        Unload(*plugin);
    m_Plugins.clear();
    // Reset without StoreCurrent, which would overwrite the remembered file name with "N/A".
    m_nCurrent = -1;
    m_Song.Assign(nullptr, 0);
}

void PluginMgr::Unload(Plugin& plugin)
{
    // A library that is already closed is skipped, so the exit function is not called a second
    // time.
    if (!plugin.library.handle)
        return;
    {
        // The inner block ends the guard as soon as the plug-in's exit returns. Only then are the
        // song text, which the plug-in may still use while exiting, and the library released.
        const PluginCall call(plugin.crashNote);
        plugin.exit();
    }
    plugin.song.Assign(nullptr, 0);
    plugin.library.Close();
}
