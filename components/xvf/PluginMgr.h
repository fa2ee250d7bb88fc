#pragma once
// The visual-effect plug-ins: shared objects "plugins/xvf_*.so" in the
// program folder that offer the interface of include/quorix/xvf_plugin.h.
// Loaded once at start-up (only from a folder and files that the user or root
// owns and nobody else may write), one of them current, the window's frames,
// size and song handed to that one, and all unloaded at shut-down. Main
// thread only.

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

    // Loads the plug-ins of the program folder; always true.
    bool InitSystem();
    // Stores the current plug-in's file name and unloads every plug-in.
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
    // The message about plug-ins left out by the limit.
    virtual void ShowLimitWarning(const CString& text);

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
    // The plug-ins folder, resolved; empty (with the reason logged) when it
    // is missing or not safe to load code from.
    std::string SafePluginFolder();
    bool IsSafeFile(const std::string& folder, const std::string& name);
    std::unique_ptr<Plugin> Load(const std::string& folder, const std::string& name);
    void LogFailure(const std::string& name, const char* reason);
    void Unload(Plugin& plugin);

    std::vector<std::unique_ptr<Plugin>> m_Plugins;
    int m_nCurrent = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bFullScreen = false;
    SongText m_Song;
};
