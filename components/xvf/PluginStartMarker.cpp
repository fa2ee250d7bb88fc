#include "components/xvf/PluginStartMarker.h"

#include "platform/win32/files/WholeFileRead.h"
#include "runtime/crash/ForeignCode.h"

#include <unistd.h>

namespace {

constexpr const char* kMarkerName = "plugin_starting";
// A file name and its line end; anything longer is not a marker of ours.
constexpr uint64_t kMarkerLimit = 256;

// The marker is written in place and not flushed to disk: it has to outlive
// a crash of this process, not of the machine, and costs each plug-in's start
// no wait for the disk. The crash handler writes it too.
std::string MarkerPath(const std::string& programFolder)
{
    return programFolder + "/" + kMarkerName;
}

}  // namespace

bool MarkerCanNamePlugin(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() >= kMarkerLimit)
        return false;
    for (const char c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

std::string ReadPluginStartMarker(const std::string& programFolder)
{
    std::string name;
    if (programFolder.empty() || !ReadWholeFile(MarkerPath(programFolder), name, kMarkerLimit))
        return {};
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return MarkerCanNamePlugin(name) ? name : std::string();
}

void RemovePluginStartMarker(const std::string& programFolder)
{
    if (!programFolder.empty())
        unlink(MarkerPath(programFolder).c_str());
}

bool WritePluginStartMarker(const std::string& programFolder, const std::string& name)
{
    if (programFolder.empty())
        return false;
    const std::string line = name + "\n";
    if (ForeignCode::WriteNote(MarkerPath(programFolder).c_str(), line.data(), line.size()))
        return true;
    RemovePluginStartMarker(programFolder);
    return false;
}

PluginStartNote::PluginStartNote(const std::string& programFolder, const std::string& name) : m_folder(programFolder)
{
    WritePluginStartMarker(m_folder, name);
}

PluginStartNote::~PluginStartNote()
{
    RemovePluginStartMarker(m_folder);
}

PluginCrashNote::PluginCrashNote(const std::string& programFolder, const std::string& name)
    : m_path(programFolder.empty() ? std::string() : MarkerPath(programFolder)),
      m_line(name + "\n"),
      m_doing("calling the visual-effect plug-in '" + name + "'")
{
}

void PluginCrashNote::Write() const
{
    if (!m_path.empty())
        ForeignCode::WriteNote(m_path.c_str(), m_line.data(), m_line.size());
}

bool PluginCrashNote::RecordCode(void* library) const
{
    return !m_path.empty() && ForeignCode::Add(library, m_path.c_str(), m_line.c_str());
}

PluginCall::PluginCall(const PluginCrashNote& note, const char* file, int line)
    : CrashScopeRecord(note.Doing(), file, line), m_note(note)
{
}
