#include "components/xvf/PluginStartMarker.h"

#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/WholeFileRead.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kMarkerName = "plugin_starting";
// A file name and its line end; anything longer is not a marker of ours.
constexpr uint64_t kMarkerLimit = 256;

std::string MarkerPath(const std::string& programFolder)
{
    return programFolder + "/" + kMarkerName;
}

// Written in place and not flushed to disk: the marker has to outlive a
// crash of this process, not of the machine, and costs each plug-in's start
// no wait for the disk. A link at the name is never followed. System calls
// only: the crash handler writes it too.
bool WriteMarker(const char* path, const char* line, size_t size)
{
    const int fd = OpenRegularFileFor(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAllTo(fd, line, size);
    close(fd);
    return written;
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
    if (WriteMarker(MarkerPath(programFolder).c_str(), line.data(), line.size()))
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
        WriteMarker(m_path.c_str(), m_line.data(), m_line.size());
}

PluginCall::PluginCall(const PluginCrashNote& note, const char* file, int line)
    : CrashScopeRecord(note.Doing(), file, line), m_note(note)
{
}
