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

bool IsPluginFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

}  // namespace

std::string ReadPluginStartMarker(const std::string& programFolder)
{
    std::string name;
    if (programFolder.empty() || !ReadWholeFile(MarkerPath(programFolder), name, kMarkerLimit))
        return {};
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return IsPluginFileName(name) ? name : std::string();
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
    // Written in place and not flushed to disk: the marker has to outlive a
    // crash of this process, not of the machine, and costs each plug-in's
    // start no wait for the disk. A link at the name is never followed.
    const int fd =
        OpenRegularFileFor(MarkerPath(programFolder).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const std::string line = name + "\n";
    const bool written = WriteAllTo(fd, line.data(), line.size());
    close(fd);
    if (!written)
        RemovePluginStartMarker(programFolder);
    return written;
}

PluginStartNote::PluginStartNote(const std::string& programFolder, const std::string& name) : m_folder(programFolder)
{
    WritePluginStartMarker(m_folder, name);
}

PluginStartNote::~PluginStartNote()
{
    RemovePluginStartMarker(m_folder);
}
