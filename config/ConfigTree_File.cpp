// Loading a tree from a file and writing it back.
#include "config/ConfigTree.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CString FileNameOf(const char* path)
{
    const std::string full = path ? path : "";
    const size_t slash = full.find_last_of('/');
    return CString(slash == std::string::npos ? full : full.substr(slash + 1));
}

// Only a regular file is read: a folder or a device has no size to trust.
bool ReadWholeFile(const char* path, std::string& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    struct stat status;
    bool ok = ::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        bytes.resize(static_cast<size_t>(status.st_size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// Writes into a temporary file beside the target and renames it over the
// target, so that a failed save never leaves a truncated file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat existing;
    fchmod(fd, ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void WriteValues(const CConfigBlock& block, const std::string& indent, std::string& out)
{
    int longest = 0;
    for (size_t i = 0; i < block.GetValueCount(); ++i)
        longest = std::max(longest, block.GetValueAt(i).GetName().GetLength());
    for (size_t i = 0; i < block.GetValueCount(); ++i) {
        const CConfigValue& value = block.GetValueAt(i);
        out += indent;
        out += value.GetName().str();
        out += ": ";
        out.append(static_cast<size_t>(longest - value.GetName().GetLength()), ' ');
        out += value.GetVariantsText().str();
        out += ";\r\n";
    }
}

void WriteBlocks(const CConfigBlock& block, const std::string& indent, std::string& out)
{
    const std::string inner = indent + '\t';
    for (size_t i = 0; i < block.GetBlockCount(); ++i) {
        const CConfigBlock& child = block.GetBlockAt(i);
        out += indent + child.GetName().str() + "\r\n";
        out += indent + "{\r\n";
        WriteValues(child, inner, out);
        if (child.GetValueCount() && child.GetBlockCount())
            out += "\r\n";
        WriteBlocks(child, inner, out);
        out += indent + "}\r\n";
        if (i + 1 < block.GetBlockCount())
            out += "\r\n";
    }
}

}  // namespace

bool CConfigTree::LoadFile(const char* path, int32_t mode, bool loaded)
{
    SetFileName(path);
    std::string bytes;
    if (!ReadWholeFile(path ? path : "", bytes))
        return false;
    const bool parsed = Parse(bytes.c_str(), mode, loaded);
    SetFileName(path);
    return parsed;
}

void CConfigTree::SetFileName(const char* path)
{
    m_strSavePath = path;
    m_strSourceName = FileNameOf(path);
}

bool CConfigTree::Save()
{
    if (m_strSavePath.IsEmpty())
        return false;
    return WriteFile(m_strSavePath);
}

bool CConfigTree::WriteFile(const char* path)
{
    if (!path || !*path)
        return false;
    return WriteFileAtomically(path, GetText().str());
}

CString CConfigTree::GetText() const
{
    std::string out;
    WriteValues(m_Root, std::string(), out);
    if (m_Root.GetValueCount() && m_Root.GetBlockCount())
        out += "\r\n";
    WriteBlocks(m_Root, std::string(), out);
    return CString(std::move(out));
}
