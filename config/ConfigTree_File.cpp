// Loading a tree from a file and writing it back.
#include "config/ConfigTree.h"

#include "platform/win32/files/FileHolds.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/WholeFileRead.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

// The file's device, inode, size and modification time; zeros when it is missing.
std::array<int64_t, 4> StampOf(const char* path)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return {};
    return {static_cast<int64_t>(info.st_dev), static_cast<int64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Settings may hold passwords (the statistics command): only the user reads them.
constexpr mode_t kSavedMode = 0600;

// The system's error of the failed step, or 0 when the file was written.
int WriteText(const char* path, const std::string& text)
{
    FileSave save(path);
    if (save.Open(kSavedMode) && save.Write(text.data(), text.size()) && save.Commit())
        return 0;
    return save.Error() ? save.Error() : EIO;
}

CString FileNameOf(const char* path)
{
    const std::string full = path ? path : "";
    const size_t slash = full.find_last_of('/');
    return CString(slash == std::string::npos ? full : full.substr(slash + 1));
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

bool CConfigTree::LoadWholeFile(const char* path, int32_t mode, bool loaded)
{
    if (!LoadFile(path, mode, loaded))
        return false;
    if (m_strUnclosedBlock.IsEmpty())
        return true;
    AddError(ConfigError_UnbalancebCurlyBrackets, "line: %d: the file ends inside the block '%s': it was cut short",
             m_Lines.empty() ? 1 : m_Lines.back().number, m_strUnclosedBlock.GetString());
    return false;
}

void CConfigTree::SetFileName(const char* path)
{
    m_strSavePath = path;
    m_strSourceName = FileNameOf(path);
}

bool CConfigTree::Save()
{
    m_nSaveError = 0;
    if (m_bSavesHeld || m_strSavePath.IsEmpty())
        return false;
    std::string text = GetText().str();
    // As the last save found or left it: the minute's auto-save of an unchanged store reads no file.
    if (m_strSavedPath == m_strSavePath && text == m_savedText && m_savedStamp == StampOf(m_strSavePath))
        return true;
    // A file that holds the text already (as read at the start) is left as
    // it is: an end that changed nothing needs no room on the disk.
    if (!FileHolds(m_strSavePath.str(), text, kSavedMode)) {
        m_nSaveError = WriteText(m_strSavePath, text);
        if (m_nSaveError)
            return false;
    }
    m_savedText = std::move(text);
    m_strSavedPath = m_strSavePath;
    m_savedStamp = StampOf(m_strSavePath);
    return true;
}

bool CConfigTree::WriteFile(const char* path)
{
    return path && *path && WriteText(path, GetText().str()) == 0;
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
