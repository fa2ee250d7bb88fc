#pragma once
// The visual-effect plug-ins: shared objects "plugins/xvf_*.so" in the
// program folder that offer the interface of include/quorix/xvf_plugin.h.
// Loaded once at start-up (only from a folder and files that the user or root
// owns and nobody else may write, see PluginFolder.h), one of them current,
// the window's frames, size and song handed to that one, and all unloaded at
// shut-down (their code stays mapped). A plug-in that brought the program
// down in any of its calls is left out from the next start on (see
// PluginStartMarker.h), and one whose name the marker cannot carry is never
// loaded. Main thread only.

#include "components/xvf/PluginFolder.h"
#include "include/quorix/xvf_plugin.h"
#include "platform/mfc/Afx.h"

#include <memory>
#include <string>
#include <vector>

class PluginMgr {
public:
    static constexpr int kMaxPlugins = 20;

    PluginMgr();
    virtual ~PluginMgr();
    PluginMgr(const PluginMgr&) = delete;
    PluginMgr& operator=(const PluginMgr&) = delete;

    // Loads the plug-ins of the program folder and stores the current one's
    // name; always true.
    bool InitSystem();
    // Unloads every plug-in. The current plug-in's file name is in the
    // settings already: they may be saved before the plug-ins are ended.
    void ExitSystem();

    int GetPluginCount() const { return static_cast<int>(m_Plugins.size()); }
    int GetCurrentPlugin() const { return m_nCurrent; }
    // The plug-in's information (texts always terminated); false outside.
    bool GetPluginInfo(int index, XVF_Info& info) const;
    // The library's file name without folder; empty outside.
    CString GetPluginFileName(int index) const;

    // Makes the plug-in current and brings its size and song up to date;
    // false outside.
    bool SelectPlugin(int index);
    // One frame of the current plug-in.
    void Frame(const XVF_Surface& surface, const float* values, int count);
    void SizeChanged(int width, int height, bool fullScreen);
    // text null: no song. The text is copied into a buffer of bufferSize bytes.
    void SongChanged(const char* text, int bufferSize);
    void DisplayConfig(int index);
    void DisplayAbout(int index);

protected:
    // A line for the debug console; refusals for safety also go to the
    // program log.
    virtual void Log(const CString& line, bool refusal);
    // A message for the user: plug-ins left out by the limit, or one left
    // out after it crashed.
    virtual void ShowWarning(const CString& text);

private:
    struct Plugin;
    // One text, owned, with the size of its buffer.
    struct SongText {
        std::unique_ptr<char[]> text;
        int size = 0;
        void Assign(const char* from, int bufferSize);
        bool Differs(const SongText& other) const;
    };

    bool HasCurrent() const { return m_nCurrent >= 0 && m_nCurrent < GetPluginCount(); }
    void LoadPlugins();
    // The current plug-in's file name into the settings, as it changes.
    void StoreCurrent();
    // The plug-ins folder, open; not open when it is missing or (with the
    // reason logged) not safe to load code from.
    PluginFolder OpenPluginFolder(const std::string& program);
    // Leaves out the plug-in named by the marker of a run that crashed
    // inside it: moved aside, with the user told once. Its name, or empty.
    std::string DisableCrashedPlugin(const std::string& program, const PluginFolder& folder);
    // The file opened for loading; not open (with the reason logged) when
    // it is not safe to load.
    Descriptor OpenSafeFile(const PluginFolder& folder, const std::string& name);
    // Loads the library through the checked file's descriptor.
    std::unique_ptr<Plugin> Load(Descriptor file, const std::string& name, const std::string& program);
    void LogFailure(const std::string& name, const char* reason);
    // A file refused for safety: logged, and kept in the program log.
    void LogRefusal(const std::string& name, const char* reason);
    void Unload(Plugin& plugin);

    std::vector<std::unique_ptr<Plugin>> m_Plugins;
    int m_nCurrent = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bFullScreen = false;
    SongText m_Song;
};
