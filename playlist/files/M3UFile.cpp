/*
 * Converts between M3U text and pairs of title and path. Both readers split the text into lines
 * and hand them to ReadM3ULines(), which treats each line not starting with "#" as an entry and
 * looks one line back for its title. SaveM3U() writes the extended form, with the entries and
 * paths prepared by PreparePlaylistText().
 */
#include "playlist/files/M3UFile.h"

#include "audio/Song.h"
#include "playlist/files/PlaylistPaths.h"
#include "playlist/files/PlaylistTextOutput.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

#include <strings.h>

namespace {

// Resolving an entry looks at the file system: the stop is checked at every line.
bool ReadM3ULines(const std::vector<CString>& lines, const CString& playlistPath, std::vector<M3UEntry>& pairs,
                  const std::function<bool()>& stopped)
{
    const size_t before = pairs.size();
    const CString folder = GetPathFolder(playlistPath);
    pairs.reserve(before + lines.size() / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The pairs read before the stop are kept and still count as a success.
        if (stopped && stopped())
            break;
        const CString& line = lines[i];
        if (line[0] == '#')
            continue;
        const CString* info = i > 0 ? &lines[i - 1] : nullptr;
        const bool extended = info && strncasecmp(info->GetString(), "#EXTINF:", 8) == 0;
        M3UEntry entry;
        if (extended) {
            // The search starts behind the eight characters of "#EXTINF:". In "#EXTINF:215,One,
            // Two" the title is "One, Two", as only the first comma separates. Without a comma the
            // entry is skipped.
            const int comma = info->Find(',', 8);
            if (comma < 0)
                continue;
            entry.strTitle = info->Mid(comma + 1);
        }
        entry.strPath = ResolvePlaylistEntry(line, folder);
        if (entry.strPath.IsEmpty())
            continue;
        if (!extended)
            entry.strTitle = IsInternetAddress(line) ? line : GetFileTitleFromPath(GetFileNameFromPath(entry.strPath));
        pairs.push_back(std::move(entry));
    }
    return pairs.size() > before;
}

}  // namespace

bool LoadM3U(const CString& path, std::vector<M3UEntry>& pairs, const std::function<bool()>& stopped, CString* why)
{
    pairs.clear();
    if (why)
        why->Empty();
    std::vector<CString> lines;
    if (!ReadPlaylistLines(path, lines, stopped, why))
        return false;
    return ReadM3ULines(lines, path, pairs, stopped);
}

// Unlike LoadM3U(), this adds to the pairs already there; true means that this text added at least
// one.
bool ReadM3U(const std::string& text, const CString& playlistPath, std::vector<M3UEntry>& pairs)
{
    return ReadM3ULines(SplitPlaylistLines(text), playlistPath, pairs, {});
}

bool SaveM3U(CString path, const std::vector<CSong*>& entries, bool relative, CString& error)
{
    std::vector<PlaylistTextEntry> lines;
    if (!PreparePlaylistText(path, "m3u", entries, relative, lines, error))
        return false;
    std::string text = "#EXTM3U\r\n";
    for (const PlaylistTextEntry& line : lines) {
        text += "#EXTINF:";
        text += std::to_string(WholeSeconds(*line.pSong));
        text += ',';
        // A line break inside a title would otherwise split the line and be read back as an entry.
        text += ReplaceControlCharacters(line.pSong->m_strListTitle).str();
        text += "\r\n";
        text += line.strPath.str();
        text += "\r\n";
    }
    return WritePlaylistText(path, text, error);
}
