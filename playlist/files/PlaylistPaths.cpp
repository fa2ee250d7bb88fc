#include "playlist/files/PlaylistPaths.h"

#include "audio/tags/TagFile.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/Path.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/files/FileUri.h"
#include "runtime/files/PathUtils.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The prefixes are ASCII, so a byte-wise comparison without case is exact.
bool StartsWithNoCase(const CString& text, const char* prefix)
{
    return strncasecmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

// The device of the path or of the nearest existing folder above it.
bool DeviceOf(const CString& path, dev_t& device)
{
    if (path.IsEmpty() || path[0] != '/')
        return false;
    std::string probe = CanonicalPath(path.str());
    for (;;) {
        struct stat info {};
        if (::stat(probe.c_str(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        const size_t slash = probe.find_last_of('/');
        if (slash == std::string::npos || probe == "/")
            return false;
        probe.erase(slash == 0 ? 1 : slash);
    }
}

// A relative entry of a playlist read from a server names a place on that
// server: joined to the playlist's folder URL (which ends in "/"), with "."
// and ".." segments removed but never climbing above the server's root.
CString ResolveAgainstUrl(const CString& line, const CString& folderUrl)
{
    const std::string entry = line.str();
    if (HasUrlScheme(line) || entry[0] == '/' || entry[0] == '\\' || (entry.size() > 1 && entry[1] == ':'))
        return line;
    const std::string base = folderUrl.str();
    const size_t hostStart = base.find("://") + 3;
    const size_t pathStart = std::min(base.find('/', hostStart), base.size());
    std::vector<std::string> segments;
    const std::string path = base.substr(pathStart) + entry;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string segment = path.substr(at, end - at);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = end + 1;
    }
    std::string joined = base.substr(0, pathStart);
    for (const std::string& segment : segments)
        joined += "/" + segment;
    if (entry.back() == '/' || joined.size() == pathStart)
        joined += "/";
    return CString(joined);
}

// Pieces of a playlist file read at a time.
constexpr size_t kPlaylistPiece = 64 * 1024;

// Lines from text that comes in pieces: a line longer than kMaxPlaylistLine
// is dropped as it comes, never kept whole.
class PlaylistLineSplitter {
public:
    void Add(std::string_view text)
    {
        // Editors on Windows start UTF-8 text with a byte-order mark: it
        // belongs to no line.
        if (m_atStart) {
            m_atStart = false;
            if (text.starts_with(kUtf8ByteOrderMark))
                text.remove_prefix(kUtf8ByteOrderMark.size());
        }
        const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
        while (!text.empty()) {
            // One pass over the text: find_first_of looks each character up in
            // the set of breaks with a call of its own.
            const size_t end = static_cast<size_t>(std::find_if(text.begin(), text.end(), isBreak) - text.begin());
            Take(text.substr(0, end));
            if (end == text.size())
                return;
            EndLine();
            text.remove_prefix(end + 1);
        }
    }

    std::vector<CString> Finish()
    {
        EndLine();
        return std::move(m_lines);
    }

private:
    void Take(std::string_view part)
    {
        if (m_refused)
            return;
        if (m_line.size() + part.size() > kMaxPlaylistLine) {
            m_refused = true;
            m_line.clear();
            return;
        }
        m_line += part;
    }

    void EndLine()
    {
        if (m_refused)
            DumpContext::Log(GDumpContext, "Playlist: refused a line longer than %zu bytes", kMaxPlaylistLine);
        CString line(std::move(m_line));
        m_line.clear();
        m_refused = false;
        line.Trim();
        // A line of white space alone says nothing; it is not an entry.
        if (!line.IsEmpty())
            m_lines.push_back(std::move(line));
    }

    static constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

    std::vector<CString> m_lines;
    std::string m_line;
    bool m_refused = false;
    bool m_atStart = true;
};

}  // namespace

bool IsInternetAddress(const CString& path)
{
    return StartsWithNoCase(path, "http://") || StartsWithNoCase(path, "ftp://") || StartsWithNoCase(path, "icy://");
}

std::vector<CString> SplitPlaylistLines(const std::string& text)
{
    PlaylistLineSplitter splitter;
    splitter.Add(text);
    return splitter.Finish();
}

bool ReadPlaylistLines(const CString& path, std::vector<CString>& lines, const std::function<bool()>& stopped,
                       CString* why)
{
    PlaylistLineSplitter splitter;
    int error = 0;
    const bool read = ReadFileInPieces(
        path.str(), kPlaylistPiece,
        [&](std::string_view piece) {
            splitter.Add(piece);
            return !stopped || !stopped();
        },
        &error);
    lines = splitter.Finish();
    if (!read && why)
        *why = FileFailure("read", error).c_str();
    return read;
}

bool HasUrlScheme(const CString& text)
{
    const std::string_view view = text.str();
    const size_t colon = view.find("://");
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(view[0])))
        return false;
    return std::all_of(view.begin(), view.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

CString ResolvePlaylistEntry(const CString& line, const CString& folder)
{
    if (IsInternetAddress(line))
        return line;
    if (HasUrlScheme(folder))
        return ResolveAgainstUrl(line, folder);
    // A file address is the file it names; one that names no local file, or
    // an address of another kind, stays as written for the loader to name.
    CString local;
    if (IsFileUri(line) ? !LocalPathOfFileUri(line, local) : HasUrlScheme(line))
        return line;
    // The folder is known to be one, so no file-system look-up is needed per entry.
    std::string path = local.IsEmpty() ? line.str() : local.str();
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path[0] != '/')
        path.insert(0, folder.str() + "/");
    // Canonicalising costs a look at every component: a path no file can
    // have is refused before.
    if (path.size() > kMaxPlaylistLine)
        return CString();
    return CString(CanonicalPath(path));
}

bool IsSameVolume(const CString& path1, const CString& path2)
{
    dev_t device1 = 0;
    dev_t device2 = 0;
    return DeviceOf(path1, device1) && DeviceOf(path2, device2) && device1 == device2;
}

bool MakeRelativePlaylistPath(const CString& playlistPath, const CString& songPath, CString& relative)
{
    // Linux paths run far past MAX_PATH, so no fixed buffer here.
    const std::string result = RelativePath(playlistPath.str(), FILE_ATTRIBUTE_NORMAL, songPath.str());
    if (result.empty())
        return false;
    relative = CString(result);
    return true;
}
