#pragma once
// Which plug-in is being started: a small file in the program folder,
// written before the plug-in's code first runs and removed when its start is
// over. Found at the next start, it names the plug-in that brought the
// program down while it was starting. Main thread only.

#include <string>

// The plug-in a start that never finished left behind; empty when none.
std::string ReadPluginStartMarker(const std::string& programFolder);
// Names the plug-in in the marker; false when it could not be written.
bool WritePluginStartMarker(const std::string& programFolder, const std::string& name);
// Forgets the plug-in the marker names.
void RemovePluginStartMarker(const std::string& programFolder);

// Notes the plug-in while it lives.
class PluginStartNote {
public:
    PluginStartNote(const std::string& programFolder, const std::string& name);
    ~PluginStartNote();
    PluginStartNote(const PluginStartNote&) = delete;
    PluginStartNote& operator=(const PluginStartNote&) = delete;

private:
    std::string m_folder;
};
