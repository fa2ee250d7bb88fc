#pragma once
// The plug-ins folder of the program folder, opened so that the code that
// was checked is the code that is loaded: the folder and each file are
// opened once, their descriptors and every folder from the one holding them
// up to the program folder (or up to the root, for code that a link leads
// elsewhere) are checked, and the library is loaded through the file's
// descriptor, so a file or folder swapped after the check changes nothing.

#include <string>
#include <sys/stat.h>
#include <vector>

// An open descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    // The name under which the process reaches this very file: what is
    // loaded through it is the file that was checked.
    std::string ProcPath() const;
    // Where the file lies now; empty when that cannot be told.
    std::string RealPath() const;
    // Leaves the descriptor open for good.
    void Release() { m_fd = -1; }

private:
    int m_fd = -1;
};

class PluginFolder {
public:
    // Opens "plugins" in the program folder. Not open when it is missing, or
    // (with Reason set) when code there is not safe to load.
    explicit PluginFolder(const std::string& programFolder);

    bool IsOpen() const { return m_folder.IsOpen(); }
    // Why the folder was refused; null when it was not.
    const char* Reason() const { return m_reason; }
    // The folder as it really lies.
    const std::string& Path() const { return m_path; }

    // The names in the folder that match the pattern, sorted.
    std::vector<std::string> Names(const char* pattern) const;
    // The file opened for loading; not open, with *reason set, when it is
    // not safe to load.
    Descriptor OpenFile(const std::string& name, const char** reason) const;

private:
    const char* UnsafeChain(const Descriptor& folder) const;

    struct stat m_program {};
    Descriptor m_folder;
    std::string m_path;
    const char* m_reason = nullptr;
};
